#include "sync/TSNDataBase.h"

#include "model/TSNCategory.h"
#include "model/TSNType.h"

#include <QDebug>

namespace {

// The tables this system makes, with the column order and type words the phones' editions use ("long",
// "interger", "bool" and "LONG" give the columns their affinity, so they are kept as they are).
const QString kMobileSchemaCategories =
    QStringLiteral("CREATE TABLE CATAGORIESTABLE (UID text PRIMARY KEY, NAME blob, DATESTAMP long)");
const QString kMobileSchemaDeletedCategories =
    QStringLiteral("CREATE TABLE DELETEDCATAGORIESTABLE (UID text PRIMARY KEY)");
const QString kMobileSchemaTypes = QStringLiteral(
    "CREATE TABLE TYPESTABLE (UID text PRIMARY KEY, NAME blob, ICONID integer, MASK interger, FIELD1 blob, "
    "FIELD2 blob, FIELD3 blob, FIELD4 blob, FIELD5 blob, FIELD6 blob, FIELD7 blob, FIELD8 blob, FIELD9 blob, "
    "FIELD10 blob, DATESTAMP long)");
const QString kMobileSchemaDeletedTypes = QStringLiteral("CREATE TABLE DELETEDTYPESTABLE (UID text PRIMARY KEY)");
const QString kMobileSchemaCustomTypes = QStringLiteral(
    "CREATE TABLE CUSTOMTYPESTABLE (UID text PRIMARY KEY, NAME blob, ICONID integer, MASK interger, FIELD1 blob, "
    "FIELD2 blob, FIELD3 blob, FIELD4 blob, FIELD5 blob, FIELD6 blob, FIELD7 blob, FIELD8 blob, FIELD9 blob, "
    "FIELD10 blob)");
const QString kMobileSchemaRecords = QStringLiteral(
    "CREATE TABLE RECORDSTABLE (UID text PRIMARY KEY, DUID long UNIQUE, PALMUID long, CATEGORYUID text, "
    "TYPEUID text, VALUE1 blob, VALUE2 blob, VALUE3 blob, VALUE4 blob, VALUE5 blob, VALUE6 blob, VALUE7 blob, "
    "VALUE8 blob, VALUE9 blob, VALUE10 blob, NOTES blob, HASCUSTOMFIELD bool, CUSTOMTYPEUID text, FLAGS integer, "
    "ATTACHMENTNAME blob, ATTACHMENTNPASSKEY blob, VIEWCOUNTER integer, DATESTAMP long)");
const QString kMobileSchemaDeletedRecords =
    QStringLiteral("CREATE TABLE DELETEDRECORDSTABLE (UID text PRIMARY KEY, DUID integer UNIQUE)");
// These may come with a phone's file already.
const QString kMobileSchemaEditedCategories =
    QStringLiteral("CREATE TABLE IF NOT EXISTS EDITEDCATAGORIESTABLE (UID text PRIMARY KEY)");
const QString kMobileSchemaEditedTypes =
    QStringLiteral("CREATE TABLE IF NOT EXISTS EDITEDTYPESTABLE (UID text PRIMARY KEY)");
const QString kMobileSchemaEditedRecords =
    QStringLiteral("CREATE TABLE IF NOT EXISTS EDITEDRECORDSTABLE (UID text PRIMARY KEY, DUID integer UNIQUE)");
const QString kMobileSchemaBackup = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS DATABASEBACKUPTABLE (UID text PRIMARY KEY, TABLETYPE integer, OPTYPE integer, "
    "DATESTAMP long)");
const QString kMobileSchemaViewedIPhone =
    QStringLiteral("CREATE TABLE IF NOT EXISTS VIEWEDRECTABLE (UID LONG UNIQUE, VISITEDDATE LONG, ADDEDDATE LONG)");
const QString kMobileSchemaViewedAndroid =
    QStringLiteral("CREATE TABLE IF NOT EXISTS VIEWEDRECTABLE (duid LONG UNIQUE, visited_date LONG, added_date LONG)");

} // namespace

int TSNDataBase::createTables(const QStringList& statements)
{
    bool created = true;
    int code = 0;
    QString message;
    for (const QString& statement : statements) {
        if (!m_sql.update(statement) && created) {
            created = false;
            code = m_sql.lastErrorCode();
            message = m_sql.lastErrorMessage();
        }
    }
    if (created)
        return kDone;
    qWarning().noquote() << QStringLiteral("Err %1: %2").arg(code).arg(message);
    return kStatementFailed;
}

int TSNDataBase::createNew()
{
    if (!m_sql.open(m_path))
        return kStatementFailed;
    int result = createTables({kMobileSchemaCategories, kMobileSchemaDeletedCategories});
    if (result == kDone) {
        result = addDefaultCatagories();
        const auto unfiled = TSNCategory::UnfiledCategory();
        m_categories.insert(unfiled->mCategoryUID(), unfiled);
    }
    if (result == kDone) {
        result = createTables({kMobileSchemaTypes, kMobileSchemaDeletedTypes});
        if (result == kDone) {
            result = addDefaultTypes();
            const auto unfiled = TSNType::UnfiledType();
            m_types.insert(unfiled->mTypeUID(), unfiled);
        }
    }
    if (result == kDone)
        result = createTables({kMobileSchemaCustomTypes});
    if (result == kDone) {
        createTables({kMobileSchemaBackup});
        result = createTables({kMobileSchemaRecords, kMobileSchemaDeletedRecords});
        if (result == kDone)
            createTables({m_isAndroidDB ? kMobileSchemaViewedAndroid : kMobileSchemaViewedIPhone});
    }
    // The new file's content is what the maps hold.
    m_readRecords = true;
    return result;
}

void TSNDataBase::addMissingBookkeepingTables()
{
    for (const QString& statement :
        {kMobileSchemaEditedCategories, kMobileSchemaEditedTypes, kMobileSchemaEditedRecords, kMobileSchemaBackup})
        m_sql.update(statement);
}
