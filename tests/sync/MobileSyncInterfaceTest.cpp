#include "sync/MobileDbFixture.h"

#include "facade/StoredItemKeys.h"
#include "sync/SyncDictionaries.h"

#include <algorithm>
#include <functional>

namespace {

// The tables a rewrite empties besides the items, and those it keeps.
const char* const kSyncClearedTables[] = {"DELETEDCATAGORIESTABLE", "DELETEDTYPESTABLE", "DELETEDRECORDSTABLE",
    "EDITEDCATAGORIESTABLE", "EDITEDTYPESTABLE", "EDITEDRECORDSTABLE", "LOCALRECTABLE"};

QVariantMap syncRecordEntry(qint64 unique, const QString& first)
{
    return {{kRecordUniqueID, unique}, {kRecordCategoryUID, QStringLiteral("A1A1A1A1A1A1A1A1")},
        {kRecordTypeUID, QStringLiteral("B2B2B2B2B2B2B2B2")}, {QStringLiteral("Field 1"), first},
        {kItemTimestamp, 10.5}};
}

// The content with its arrays in the order of their items' keys: the order of a snapshot carries no meaning, and a
// rewrite gives the records new UIDs, which order the maps.
QVariantMap syncInKeyOrder(QVariantMap content)
{
    for (const QString& key : SyncDictionaries::contentKeys()) {
        QVariantList items = content.value(key).toList();
        std::sort(items.begin(), items.end(), [](const QVariant& a, const QVariant& b) {
            const auto itemKey = [](const QVariant& item) {
                const QVariantMap map = item.toMap();
                return map.contains(kItemUID) ? map.value(kItemUID).toString() : map.value(kRecordUniqueID).toString();
            };
            return itemKey(a) < itemKey(b);
        });
        content.insert(key, items);
    }
    return content;
}

} // namespace

class MobileSyncInterfaceTest : public MobileDbFixture {
protected:
    // The sample with a row in every bookkeeping table and a viewed record.
    static MobileDbBuilder busySample()
    {
        MobileDbBuilder builder = sample();
        builder.localTable = true;
        builder.extraSql << QStringLiteral("INSERT INTO LOCALRECTABLE VALUES (1002, 1)")
                         << QStringLiteral("INSERT INTO VIEWEDRECTABLE VALUES (1001, 50, 40)")
                         << QStringLiteral("INSERT INTO DATABASEBACKUPTABLE VALUES ('1001', 1, 2, 5.0)");
        for (const char* table :
            {"DELETEDCATAGORIESTABLE", "DELETEDTYPESTABLE", "EDITEDCATAGORIESTABLE", "EDITEDTYPESTABLE"})
            builder.extraSql << QStringLiteral("INSERT INTO %1 (UID) VALUES ('X')").arg(QLatin1String(table));
        for (const char* table : {"DELETEDRECORDSTABLE", "EDITEDRECORDSTABLE"})
            builder.extraSql << QStringLiteral("INSERT INTO %1 (UID, DUID) VALUES ('X', 9)").arg(QLatin1String(table));
        return builder;
    }
    static std::size_t count(const QString& table)
    {
        return rows(QStringLiteral("select * from %1").arg(table)).size();
    }
    void expectNoOpenTransaction()
    {
        EXPECT_FALSE(m_db->sql().inTransaction());
        EXPECT_TRUE(m_db->sql().update(QStringLiteral("begin exclusive transaction")));
        EXPECT_TRUE(m_db->sql().update(QStringLiteral("commit")));
    }
};

TEST_F(MobileSyncInterfaceTest, RewritingWithNothingEmptiesTheItemsAndKeepsLogAndViews)
{
    open(busySample());
    const QVariantMap empty{{kSyncCategories, QVariantList()}, {kSyncTypes, QVariantList()},
        {kSyncRecords, QVariantList()}, {kViewdDetails, QVariantList()}};
    EXPECT_EQ(m_db->writeNewDatabase(empty), TSNDataBase::kDone);
    for (const char* table : {"CATAGORIESTABLE", "TYPESTABLE", "CUSTOMTYPESTABLE", "RECORDSTABLE"})
        EXPECT_EQ(count(QLatin1String(table)), 0u) << table;
    for (const char* table : kSyncClearedTables)
        EXPECT_EQ(count(QLatin1String(table)), 0u) << table;
    EXPECT_EQ(count(QStringLiteral("DATABASEBACKUPTABLE")), 1u);
    EXPECT_EQ(count(QStringLiteral("VIEWEDRECTABLE")), 1u);
    EXPECT_EQ(m_db->categoryWithUID(kUnfiledUIDText), TSNCategory::UnfiledCategory());
    EXPECT_EQ(m_db->typeWithUID(kUnfiledUIDText), TSNType::UnfiledType());
    EXPECT_EQ(m_db->mCategories().size(), 1);
    EXPECT_TRUE(m_db->mRecords().isEmpty());
    const QVariantMap viewed{{QStringLiteral("RecordUniqueID"), QStringLiteral("1001")}, {kVisitedDate, qint64(50)},
        {kAddedDate, qint64(40)}};
    EXPECT_TRUE(SyncDictionaries::deepEqual(m_db->databaseContentCopy(),
        QVariantMap{{kSyncCategories, QVariantList()}, {kSyncTypes, QVariantList()}, {kSyncRecords, QVariantList()},
            {kViewdDetails, QVariantList{viewed}}}));
    expectNoOpenTransaction();
}

TEST_F(MobileSyncInterfaceTest, RewritingLogsEachNewRecordOnceAndNoCategoryOrType)
{
    open(busySample());
    QVariantMap content = m_db->databaseContentCopy();
    QVariantList records{syncRecordEntry(1001, QStringLiteral("kept")), syncRecordEntry(5000, QStringLiteral("new"))};
    content.insert(kSyncRecords, records);
    EXPECT_EQ(m_db->writeNewDatabase(content), TSNDataBase::kDone);
    EXPECT_EQ(rows(QStringLiteral("select UID, TABLETYPE, OPTYPE from DATABASEBACKUPTABLE order by UID")),
        (std::vector<QStringList>{{QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("2")},
            {QStringLiteral("5000"), QStringLiteral("1"), QStringLiteral("1")}}));
    EXPECT_EQ(rows(QStringLiteral("select VALUE1 from RECORDSTABLE order by DUID")),
        (std::vector<QStringList>{{QStringLiteral("kept")}, {QStringLiteral("new")}}));
    EXPECT_EQ(m_db->mRecords().size(), 2);
}

TEST_F(MobileSyncInterfaceTest, SnapshotRewriteSnapshotGivesTheSameContentWithoutUnfiled)
{
    for (const QString& password : {QString(), QStringLiteral("pw")}) {
        SCOPED_TRACE(password.toStdString());
        open(sample(password, password.isEmpty() ? 12 : 13));
        if (!password.isEmpty()) {
            ASSERT_EQ(m_db->decryptUsingPassword(password), TSNDataBase::kDone);
        }
        ASSERT_TRUE(m_db->categoryWithUID(kUnfiledUIDText));
        ASSERT_EQ(m_db->addSQLRecievtlyViewInfo(QVariantMap{
                      {QStringLiteral("RecordUniqueID"), QStringLiteral("1002")}, {kVisitedDate, 7}, {kAddedDate, 8}}),
            TSNDataBase::kDone);
        const QVariantMap before = m_db->databaseContentCopy();
        EXPECT_EQ(before.value(kSyncCategories).toList().size(), 1);
        EXPECT_EQ(before.value(kSyncTypes).toList().size(), 1);
        EXPECT_EQ(before.value(kSyncRecords).toList().size(), 2);
        for (const QString& key : {kSyncCategories, kSyncTypes})
            for (const QVariant& item : before.value(key).toList())
                EXPECT_NE(item.toMap().value(kItemUID), kUnfiledUIDText);
        ASSERT_EQ(m_db->writeNewDatabase(before), TSNDataBase::kDone);
        const QVariantMap after = m_db->databaseContentCopy();
        EXPECT_TRUE(SyncDictionaries::deepEqual(syncInKeyOrder(before), syncInKeyOrder(after)));
        // The file holds the same content when it is read again.
        m_db.reset();
        TSNDataBase again;
        ASSERT_EQ(again.initDataBase(path()), TSNDataBase::kDone);
        if (!password.isEmpty()) {
            ASSERT_EQ(again.decryptUsingPassword(password), TSNDataBase::kDone);
        }
        EXPECT_TRUE(SyncDictionaries::deepEqual(syncInKeyOrder(before), syncInKeyOrder(again.databaseContentCopy())));
    }
}

TEST_F(MobileSyncInterfaceTest, AFailingRecordKeepsWhatCameBeforeAndLeavesNoTransaction)
{
    constexpr int kFailing = 2;
    for (const MobileSql::Failure failure : {MobileSql::Failure::Refused, MobileSql::Failure::Fault}) {
        SCOPED_TRACE(failure == MobileSql::Failure::Fault ? "fault" : "refused");
        open(sample());
        QVariantMap content = m_db->databaseContentCopy();
        content.insert(kSyncRecords,
            QVariantList{syncRecordEntry(1, "one"), syncRecordEntry(2, "two"), syncRecordEntry(3, "three")});
        // Eleven clearing deletes, a category and a type, then an insert and a log row per record.
        m_db->sql().failStatementForTesting(11 + 2 + 2 * (kFailing - 1) + 1, failure);
        EXPECT_EQ(m_db->writeNewDatabase(content), TSNDataBase::kStatementFailed);
        EXPECT_EQ(count(QStringLiteral("CATAGORIESTABLE")), 1u);
        EXPECT_EQ(count(QStringLiteral("TYPESTABLE")), 1u);
        EXPECT_EQ(
            rows(QStringLiteral("select DUID from RECORDSTABLE")), (std::vector<QStringList>{{QStringLiteral("1")}}));
        expectNoOpenTransaction();
    }
}

TEST_F(MobileSyncInterfaceTest, AFailedClearingStopsBeforeAddingYetEmptiesTheBookkeeping)
{
    open(busySample());
    const QVariantMap content = m_db->databaseContentCopy();
    // The categories' delete.
    m_db->sql().failStatementForTesting(1);
    EXPECT_EQ(m_db->writeNewDatabase(content), TSNDataBase::kStatementFailed);
    EXPECT_EQ(count(QStringLiteral("CATAGORIESTABLE")), 1u);
    EXPECT_EQ(count(QStringLiteral("RECORDSTABLE")), 2u);
    for (const char* table : kSyncClearedTables)
        EXPECT_EQ(count(QLatin1String(table)), 0u) << table;
    EXPECT_EQ(m_db->mCategories().size(), 1);
    EXPECT_EQ(m_db->mTypes().size(), 1);
    expectNoOpenTransaction();
}

TEST_F(MobileSyncInterfaceTest, DeletingByUIDSkipsUnknownOnesAndStopsAtTheFirstFailure)
{
    open(sample());
    const auto before = rows(QStringLiteral("select * from CATAGORIESTABLE"));
    const int statements = m_db->sql().statementCount();
    EXPECT_EQ(
        m_db->deleteCategoriesWithUIDS({QStringLiteral("9999999999999999"), QStringLiteral("x")}), TSNDataBase::kDone);
    EXPECT_EQ(m_db->deleteCategoriesWithUIDS({}), TSNDataBase::kDone);
    EXPECT_EQ(m_db->sql().statementCount(), statements);
    EXPECT_EQ(rows(QStringLiteral("select * from CATAGORIESTABLE")), before);

    // Unfiled answers 3 and ends the loop before the type after it.
    EXPECT_EQ(m_db->deleteTypesWithUIDS({QStringLiteral("nothing"), kUnfiledUIDText, QString::fromLatin1(kTypeUID)}),
        TSNDataBase::kNoItem);
    EXPECT_TRUE(m_db->typeWithUID(QString::fromLatin1(kTypeUID)));
    // The log row, the two record moves, then the category's delete fails.
    m_db->sql().failStatementForTesting(4);
    EXPECT_EQ(m_db->deleteCategoriesWithUIDS({QString::fromLatin1(kCategoryUID)}), TSNDataBase::kStatementFailed);
    EXPECT_TRUE(m_db->categoryWithUID(QString::fromLatin1(kCategoryUID)));
    EXPECT_EQ(m_db->deleteTypesWithUIDS({QString::fromLatin1(kTypeUID)}), TSNDataBase::kDone);
    EXPECT_FALSE(m_db->typeWithUID(QString::fromLatin1(kTypeUID)));
}

// A fault while a statement runs passes out of every item operation and the snapshot to the session, which ends the
// synchronisation; the rewrite answers it as 1. No transaction stays open after any of them.
TEST_F(MobileSyncInterfaceTest, FaultsReachTheSessionAndNoTransactionStaysOpen)
{
    using Operation = std::function<int(TSNDataBase&)>;
    const auto category = [](TSNDataBase& db) { return db.categoryWithUID(QString::fromLatin1(kCategoryUID)); };
    const auto type = [](TSNDataBase& db) { return db.typeWithUID(QString::fromLatin1(kTypeUID)); };
    const auto second = [](TSNDataBase& db) { return db.mRecords().value(QStringLiteral("E5E5E5E5E5E5E5E5")); };
    const std::pair<const char*, Operation> throwing[] = {
        {"addCategory", [](TSNDataBase& db) { return db.addCategory(TSNCategory::createCategory()); }},
        {"replaceCategory", [&](TSNDataBase& db) { return db.replaceCategory(category(db)); }},
        {"resetCategory", [&](TSNDataBase& db) { return db.resetCategory(category(db)); }},
        {"removeCategory", [&](TSNDataBase& db) { return db.removeCategory(category(db)); }},
        {"addType", [](TSNDataBase& db) { return db.addType(TSNType::createType()); }},
        {"replaceType", [&](TSNDataBase& db) { return db.replaceType(type(db)); }},
        {"resetType", [&](TSNDataBase& db) { return db.resetType(type(db)); }},
        {"removeType", [&](TSNDataBase& db) { return db.removeType(type(db)); }},
        {"deleteCategoriesWithUIDS",
            [](TSNDataBase& db) { return db.deleteCategoriesWithUIDS({QString::fromLatin1(kCategoryUID)}); }},
        {"deleteTypesWithUIDS",
            [](TSNDataBase& db) { return db.deleteTypesWithUIDS({QString::fromLatin1(kTypeUID)}); }},
        {"addRecord", [](TSNDataBase& db) { return db.addRecord(TSNRecord::createRecord()); }},
        {"replaceRecordForMobileDevice", [&](TSNDataBase& db) { return db.replaceRecordForMobileDevice(second(db)); }},
        {"removeRemoteRecordWhileSync", [&](TSNDataBase& db) { return db.removeRemoteRecordWhileSync(second(db)); }},
        {"attachmentModifiedRecordDUIDs",
            [](TSNDataBase& db) { return int(db.attachmentModifiedRecordDUIDs().size()); }},
        {"databaseContentCopy", [](TSNDataBase& db) { return int(db.databaseContentCopy().size()); }},
    };
    for (const auto& [name, operation] : throwing) {
        SCOPED_TRACE(name);
        open(sample());
        m_db->sql().failStatementForTesting(1, MobileSql::Failure::Fault);
        EXPECT_THROW(operation(*m_db), SqlFault);
        m_db->sql().failStatementForTesting(0);
        expectNoOpenTransaction();
    }
    open(sample());
    const QVariantMap content = m_db->databaseContentCopy();
    for (const int statement : {1, 12, 15}) {
        SCOPED_TRACE(statement);
        m_db->sql().failStatementForTesting(statement, MobileSql::Failure::Fault);
        EXPECT_EQ(m_db->writeNewDatabase(content), TSNDataBase::kStatementFailed);
        m_db->sql().failStatementForTesting(0);
        expectNoOpenTransaction();
    }
}
