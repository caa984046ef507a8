#include "sync/TSNDataBase.h"

namespace {

// The first position's mark is sixteen zeros; later ones end in their position.
const QString kTrackingAttachmentMarkPrefix = QStringLiteral("000000000000000");

// A record's key in the change log: its unique number as decimal text.
QVariant trackingRecordKey(const TSNRecord& record)
{
    return record.mDUID() ? QVariant(QString::number(*record.mDUID())) : QVariant();
}

QVariant trackingRecordNumber(const TSNRecord& record)
{
    return record.mDUID() ? QVariant(qint64(*record.mDUID())) : QVariant();
}

bool trackingIsNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

QString TSNDataBase::iPhoneUserName()
{
    std::optional<MobileSql::Rows> rows =
        m_sql.query(QStringLiteral("select USERNAME from DATABASEINFOTABLE where DATABASENAME = ?"), {kDataBaseName});
    return rows && rows->next() ? rows->value(QStringLiteral("USERNAME")).toString() : QStringLiteral("");
}

QString TSNDataBase::iPhoneUserID()
{
    std::optional<MobileSql::Rows> rows =
        m_sql.query(QStringLiteral("select USERID from DATABASEINFOTABLE where DATABASENAME = ?"), {kDataBaseName});
    return rows && rows->next() ? rows->value(QStringLiteral("USERID")).toString() : QStringLiteral("");
}

QVariantMap TSNDataBase::viewCountes()
{
    QVariantMap counts;
    std::optional<MobileSql::Rows> rows = m_sql.query(QStringLiteral("select DUID, VIEWCOUNTER from RECORDSTABLE"));
    while (rows && rows->next())
        counts.insert(
            rows->value(QStringLiteral("DUID")).toString(), rows->value(QStringLiteral("VIEWCOUNTER")).toLongLong());
    return counts;
}

int TSNDataBase::insertViewCountes(const QVariantMap& counts)
{
    const MobileSql::Transaction transaction(m_sql);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        bool number = false;
        const qint64 key = it.key().toLongLong(&number);
        if (!m_sql.update(QStringLiteral("update RECORDSTABLE set VIEWCOUNTER = ? where DUID = ?"),
                {it.value(), number ? QVariant(key) : QVariant(it.key())}))
            return kStatementFailed;
    }
    return kDone;
}

QString TSNDataBase::viewedColumn(int index) const
{
    static const QStringList iPhone = {
        QStringLiteral("UID"), QStringLiteral("VISITEDDATE"), QStringLiteral("ADDEDDATE")};
    static const QStringList android = {
        QStringLiteral("duid"), QStringLiteral("visited_date"), QStringLiteral("added_date")};
    return (m_isAndroidDB ? android : iPhone).at(index);
}

int TSNDataBase::addSQLRecievtlyViewInfo(const std::optional<QVariantMap>& info)
{
    if (!info)
        return kNoItem;
    const QString sql = QStringLiteral("insert or ignore into VIEWEDRECTABLE (%1, %2, %3) values (?, ?, ?)")
                            .arg(viewedColumn(0), viewedColumn(1), viewedColumn(2));
    const bool stored = m_sql.update(sql,
        {info->value(QStringLiteral("RecordUniqueID")), info->value(QStringLiteral("visited_date")),
            info->value(QStringLiteral("added_date"))});
    return stored ? kDone : kStatementFailed;
}

QVariantList TSNDataBase::getViewdDeatils()
{
    QVariantList details;
    std::optional<MobileSql::Rows> rows = m_sql.query(
        QStringLiteral("select %1, %2, %3 from VIEWEDRECTABLE").arg(viewedColumn(0), viewedColumn(1), viewedColumn(2)));
    while (rows && rows->next()) {
        QVariantMap detail;
        const QVariant unique = rows->value(viewedColumn(0));
        if (!unique.isNull())
            detail.insert(QStringLiteral("RecordUniqueID"), unique.toString());
        detail.insert(QStringLiteral("visited_date"), rows->value(viewedColumn(1)).toLongLong());
        detail.insert(QStringLiteral("added_date"), rows->value(viewedColumn(2)).toLongLong());
        details.append(detail);
    }
    return details;
}

QStringList TSNDataBase::readTexts(const QString& sql)
{
    QStringList texts;
    std::optional<MobileSql::Rows> rows = m_sql.query(sql);
    while (rows && rows->next())
        texts.append(rows->value(QStringLiteral("UID")).toString());
    return texts;
}

QVariantList TSNDataBase::readNumbers(const QString& sql)
{
    QVariantList numbers;
    std::optional<MobileSql::Rows> rows = m_sql.query(sql);
    while (rows && rows->next())
        numbers.append(rows->value(QStringLiteral("DUID")).toLongLong());
    return numbers;
}

QStringList TSNDataBase::readAllEditedCategoriesFromDB()
{
    return readTexts(QStringLiteral("select UID from EDITEDCATAGORIESTABLE"));
}

QStringList TSNDataBase::readAllEditedTypesFromDB()
{
    return readTexts(QStringLiteral("select UID from EDITEDTYPESTABLE"));
}

QVariantList TSNDataBase::readAllEditedRecordsFromDB()
{
    return readNumbers(QStringLiteral("select DUID from EDITEDRECORDSTABLE"));
}

QStringList TSNDataBase::readAllDeletedCategoriesFromDB()
{
    return readTexts(QStringLiteral("select UID from DELETEDCATAGORIESTABLE"));
}

QStringList TSNDataBase::readAllDeletedTypesFromDB()
{
    return readTexts(QStringLiteral("select UID from DELETEDTYPESTABLE"));
}

QVariantList TSNDataBase::readAllDeletedRecordsFromDB()
{
    return readNumbers(QStringLiteral("select DUID from DELETEDRECORDSTABLE"));
}

QVariantList TSNDataBase::readAllAndroidLocalRecordsFromDB()
{
    return readNumbers(QStringLiteral("select DUID from LOCALRECTABLE"));
}

QVariantList TSNDataBase::readFullDeleted(const QString& table)
{
    QVariantList rowsRead;
    // The table is one of the two deleted tables, never outside text.
    std::optional<MobileSql::Rows> rows = m_sql.query(QStringLiteral("select * from %1").arg(table));
    while (rows && rows->next()) {
        QVariantMap row{{QStringLiteral("UID"), rows->value(QStringLiteral("UID")).toString()}};
        const QVariant stamp = rows->value(QStringLiteral("DATESTAMP"));
        if (stamp.isValid() && !stamp.isNull())
            row.insert(QStringLiteral("DATESTAMP"), stamp.toString());
        rowsRead.append(row);
    }
    return rowsRead;
}

QVariantList TSNDataBase::readFullDeletedCategoriesFromDB()
{
    return readFullDeleted(QStringLiteral("DELETEDCATAGORIESTABLE"));
}

QVariantList TSNDataBase::readFullDeletedTypesFromDB()
{
    return readFullDeleted(QStringLiteral("DELETEDTYPESTABLE"));
}

void TSNDataBase::updateTimeStampInDeletedCategories(double timeStamp, const QString& uid)
{
    m_sql.update(QStringLiteral("update DELETEDCATAGORIESTABLE set DATESTAMP = ? where UID = ?"), {timeStamp, uid});
}

void TSNDataBase::updateTimeStampInDeletedTypes(double timeStamp, const QString& uid)
{
    m_sql.update(QStringLiteral("update DELETEDTYPESTABLE set DATESTAMP = ? where UID = ?"), {timeStamp, uid});
}

int TSNDataBase::addBookkeepingRow(const QString& sql, const QVariantList& binds)
{
    const MobileSql::Transaction transaction(m_sql);
    return m_sql.update(sql, binds) ? kDone : kStatementFailed;
}

int TSNDataBase::deleteFromDeletedItem(const TSNCategory& category)
{
    return addBookkeepingRow(
        QStringLiteral("delete from DELETEDCATAGORIESTABLE where UID = ?"), {category.mCategoryUID()});
}

int TSNDataBase::deleteFromDeletedItem(const TSNType& type)
{
    return addBookkeepingRow(QStringLiteral("delete from DELETEDTYPESTABLE where UID = ?"), {type.mTypeUID()});
}

int TSNDataBase::addDeletedItem(const TSNCategory& category)
{
    return addBookkeepingRow(
        QStringLiteral("insert or ignore into DELETEDCATAGORIESTABLE (UID) values (?)"), {category.mCategoryUID()});
}

int TSNDataBase::addDeletedItem(const TSNType& type)
{
    return addBookkeepingRow(
        QStringLiteral("insert or ignore into DELETEDTYPESTABLE (UID) values (?)"), {type.mTypeUID()});
}

int TSNDataBase::addDeletedItem(const TSNRecord& record)
{
    return addBookkeepingRow(QStringLiteral("insert or ignore into DELETEDRECORDSTABLE (UID, DUID) values (?, ?)"),
        {record.mRecordUID(), trackingRecordNumber(record)});
}

int TSNDataBase::addEditedItem(const TSNCategory& category)
{
    const int result = addBookkeepingRow(
        QStringLiteral("insert or ignore into EDITEDCATAGORIESTABLE (UID) values (?)"), {category.mCategoryUID()});
    if (result == kDone && !category.mIsFromServer())
        return updateDatabaseBackUpTableWithItem(category, kOpEdited);
    return result;
}

int TSNDataBase::addEditedItem(const TSNType& type)
{
    const int result =
        addBookkeepingRow(QStringLiteral("insert or ignore into EDITEDTYPESTABLE (UID) values (?)"), {type.mTypeUID()});
    if (result == kDone && !type.mIsFromServer())
        return updateDatabaseBackUpTableWithItem(type, kOpEdited);
    return result;
}

int TSNDataBase::addEditedItem(const TSNRecord& record)
{
    const int result =
        addBookkeepingRow(QStringLiteral("insert or ignore into EDITEDRECORDSTABLE (UID, DUID) values (?, ?)"),
            {record.mRecordUID(), trackingRecordNumber(record)});
    if (result == kDone && !record.mIsFromServer())
        return updateDatabaseBackUpTableWithItem(record, kOpEdited);
    return result;
}

int TSNDataBase::logChange(const QVariant& key, int tableType, int opType)
{
    const double now = static_cast<double>(getCurrentTimestamp().toMSecsSinceEpoch()) / 1000.0;
    return addBookkeepingRow(QStringLiteral("insert or ignore into DATABASEBACKUPTABLE (UID, TABLETYPE, OPTYPE, "
                                            "DATESTAMP) values (?, ?, ?, ?)"),
        {key, tableType, opType, now});
}

int TSNDataBase::updateDatabaseBackUpTableWithItem(const TSNCategory& category, int opType)
{
    return logChange(category.mCategoryUID(), kCategoryTable, opType);
}

int TSNDataBase::updateDatabaseBackUpTableWithItem(const TSNType& type, int opType)
{
    return logChange(type.mTypeUID(), kTypeTable, opType);
}

int TSNDataBase::updateDatabaseBackUpTableWithItem(const TSNRecord& record, int opType)
{
    return logChange(trackingRecordKey(record), kRecordTable, opType);
}

int TSNDataBase::addToAttachmentToBeDeletedTable(const QVariantList& uniqueNumbers)
{
    const MobileSql::Transaction transaction(m_sql);
    for (qsizetype i = 0; i < uniqueNumbers.size(); ++i) {
        if (!trackingIsNumber(uniqueNumbers.at(i)))
            continue;
        if (!m_sql.update(QStringLiteral("insert or ignore into DELETEDRECORDSTABLE (UID, DUID) values (?, ?)"),
                {kTrackingAttachmentMarkPrefix + QString::number(i), uniqueNumbers.at(i).toLongLong()}))
            return kStatementFailed;
    }
    return kDone;
}
