#include "sync/MobileDbFixture.h"

#include <functional>

class MobileChangeTrackingTest : public MobileDbFixture {
protected:
    std::shared_ptr<TSNRecord> record() const { return m_db->mRecords().value(QStringLiteral("D4D4D4D4D4D4D4D4")); }
};

TEST_F(MobileChangeTrackingTest, EditsAreRecordedOnceAndTheFirstLogRowStays)
{
    open(sample());
    ASSERT_EQ(m_db->addEditedItem(*record()), TSNDataBase::kDone);
    ASSERT_EQ(m_db->addEditedItem(*record()), TSNDataBase::kDone);
    EXPECT_EQ(rows(QStringLiteral("select UID, DUID from EDITEDRECORDSTABLE")),
        (std::vector<QStringList>{{QStringLiteral("D4D4D4D4D4D4D4D4"), QStringLiteral("1001")}}));
    EXPECT_EQ(rows(QStringLiteral("select UID, TABLETYPE, OPTYPE from DATABASEBACKUPTABLE")),
        (std::vector<QStringList>{{QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("2")}}));
    EXPECT_EQ(m_db->readAllEditedRecordsFromDB(), (QVariantList{qint64(1001)}));

    // Added first: the edit keeps operation 1.
    auto second = m_db->mRecords().value(QStringLiteral("E5E5E5E5E5E5E5E5"));
    ASSERT_EQ(m_db->updateDatabaseBackUpTableWithItem(*second, TSNDataBase::kOpAdded), TSNDataBase::kDone);
    ASSERT_EQ(m_db->addEditedItem(*second), TSNDataBase::kDone);
    EXPECT_EQ(rows(QStringLiteral("select OPTYPE from DATABASEBACKUPTABLE where UID = '1002'")).at(0).at(0), "1");

    // An item from the other database leaves no log row.
    auto category = m_db->mCategories().value(QString::fromLatin1(kCategoryUID));
    category->setMIsFromServer(true);
    ASSERT_EQ(m_db->addEditedItem(*category), TSNDataBase::kDone);
    EXPECT_EQ(m_db->readAllEditedCategoriesFromDB(), QStringList{QString::fromLatin1(kCategoryUID)});
    EXPECT_TRUE(rows(QStringLiteral("select * from DATABASEBACKUPTABLE where TABLETYPE = 2")).empty());
    auto type = m_db->mTypes().value(QString::fromLatin1(kTypeUID));
    ASSERT_EQ(m_db->addEditedItem(*type), TSNDataBase::kDone);
    EXPECT_EQ(rows(QStringLiteral("select UID, TABLETYPE, OPTYPE from DATABASEBACKUPTABLE where TABLETYPE = 3")),
        (std::vector<QStringList>{{QString::fromLatin1(kTypeUID), QStringLiteral("3"), QStringLiteral("2")}}));
    EXPECT_EQ(m_db->readAllEditedTypesFromDB(), QStringList{QString::fromLatin1(kTypeUID)});
}

TEST_F(MobileChangeTrackingTest, DeletedMarksAndTheirTimes)
{
    for (const bool withStamp : {true, false}) {
        SCOPED_TRACE(withStamp);
        MobileDbBuilder builder = sample();
        builder.deletedWithDatestamp = withStamp;
        open(builder);
        auto category = m_db->mCategories().value(QString::fromLatin1(kCategoryUID));
        auto type = m_db->mTypes().value(QString::fromLatin1(kTypeUID));
        ASSERT_EQ(m_db->addDeletedItem(*category), TSNDataBase::kDone);
        ASSERT_EQ(m_db->addDeletedItem(*category), TSNDataBase::kDone);
        ASSERT_EQ(m_db->addDeletedItem(*type), TSNDataBase::kDone);
        ASSERT_EQ(m_db->addDeletedItem(*record()), TSNDataBase::kDone);
        m_db->updateTimeStampInDeletedCategories(1234.5, category->mCategoryUID());
        m_db->updateTimeStampInDeletedTypes(99, type->mTypeUID());
        EXPECT_EQ(m_db->readAllDeletedCategoriesFromDB(), QStringList{category->mCategoryUID()});
        EXPECT_EQ(m_db->readAllDeletedTypesFromDB(), QStringList{type->mTypeUID()});
        EXPECT_EQ(m_db->readAllDeletedRecordsFromDB(), (QVariantList{qint64(1001)}));
        QVariantMap expectedCategory{{QStringLiteral("UID"), category->mCategoryUID()}};
        QVariantMap expectedType{{QStringLiteral("UID"), type->mTypeUID()}};
        if (withStamp) {
            expectedCategory.insert(QStringLiteral("DATESTAMP"), QStringLiteral("1234.5"));
            expectedType.insert(QStringLiteral("DATESTAMP"), QStringLiteral("99"));
        }
        EXPECT_EQ(m_db->readFullDeletedCategoriesFromDB(), QVariantList{expectedCategory});
        EXPECT_EQ(m_db->readFullDeletedTypesFromDB(), QVariantList{expectedType});
        ASSERT_EQ(m_db->deleteFromDeletedItem(*category), TSNDataBase::kDone);
        ASSERT_EQ(m_db->deleteFromDeletedItem(*type), TSNDataBase::kDone);
        EXPECT_TRUE(m_db->readAllDeletedCategoriesFromDB().isEmpty());
        EXPECT_TRUE(m_db->readAllDeletedTypesFromDB().isEmpty());
        // Deletion marks log nothing themselves.
        EXPECT_TRUE(rows(QStringLiteral("select * from DATABASEBACKUPTABLE")).empty());
    }
}

TEST_F(MobileChangeTrackingTest, AttachmentMarksCountEveryPosition)
{
    open(sample());
    ASSERT_EQ(m_db->addToAttachmentToBeDeletedTable({5, QStringLiteral("x"), 7}), TSNDataBase::kDone);
    EXPECT_EQ(rows(QStringLiteral("select UID, DUID from DELETEDRECORDSTABLE order by DUID")),
        (std::vector<QStringList>{{QStringLiteral("0000000000000000"), QStringLiteral("5")},
            {QStringLiteral("0000000000000002"), QStringLiteral("7")}}));
    EXPECT_FALSE(m_db->sql().inTransaction());
}

TEST_F(MobileChangeTrackingTest, DeviceUserViewCountersAndLocalRecords)
{
    MobileDbBuilder builder = sample();
    builder.localTable = true;
    builder.extraSql << QStringLiteral("INSERT INTO LOCALRECTABLE VALUES (1002, 0)");
    open(builder);
    EXPECT_EQ(m_db->iPhoneUserName(), QStringLiteral("Phone User"));
    EXPECT_EQ(m_db->iPhoneUserID(), QStringLiteral("user-1"));
    EXPECT_EQ(m_db->readAllAndroidLocalRecordsFromDB(), (QVariantList{qint64(1002)}));
    EXPECT_EQ(
        m_db->viewCountes(), (QVariantMap{{QStringLiteral("1001"), qint64(3)}, {QStringLiteral("1002"), qint64(3)}}));
    EXPECT_EQ(m_db->insertViewCountes({{QStringLiteral("1002"), 8}, {QStringLiteral("4242"), 1}}), TSNDataBase::kDone);
    EXPECT_EQ(m_db->insertViewCountes({}), TSNDataBase::kDone);
    EXPECT_EQ(m_db->viewCountes().value(QStringLiteral("1002")), qint64(8));
    EXPECT_FALSE(m_db->sql().inTransaction());

    MobileDbBuilder noRow = sample();
    noRow.version.reset();
    ASSERT_TRUE(noRow.write(path()));
    TSNDataBase db;
    db.initDataBase();
    EXPECT_EQ(db.iPhoneUserName(), QStringLiteral(""));
    EXPECT_EQ(db.iPhoneUserID(), QStringLiteral(""));
}

TEST_F(MobileChangeTrackingTest, ViewedRecordsGiveTheSameKeysInBothLayouts)
{
    for (const bool android : {false, true}) {
        SCOPED_TRACE(android);
        MobileDbBuilder builder = sample();
        builder.android = android;
        open(builder);
        EXPECT_EQ(m_db->addSQLRecievtlyViewInfo(std::nullopt), TSNDataBase::kNoItem);
        EXPECT_EQ(m_db->addSQLRecievtlyViewInfo(QVariantMap{{QStringLiteral("RecordUniqueID"), 1001}}),
            TSNDataBase::kStatementFailed);
        const QVariantMap viewed{{QStringLiteral("RecordUniqueID"), QStringLiteral("1001")},
            {QStringLiteral("visited_date"), qint64(500)}, {QStringLiteral("added_date"), qint64(400)}};
        EXPECT_EQ(m_db->addSQLRecievtlyViewInfo(viewed), TSNDataBase::kDone);
        EXPECT_EQ(m_db->addSQLRecievtlyViewInfo(viewed), TSNDataBase::kDone);
        EXPECT_EQ(m_db->getViewdDeatils(), QVariantList{viewed});
    }
}

// The operations leave faults while a statement runs to the session, and no transaction stays open after one.
TEST_F(MobileChangeTrackingTest, EveryOperationPassesAStatementFaultOn)
{
    const std::pair<const char*, std::function<void(TSNDataBase&, TSNRecord&)>> operations[] = {
        {"iPhoneUserName", [](TSNDataBase& db, TSNRecord&) { db.iPhoneUserName(); }},
        {"iPhoneUserID", [](TSNDataBase& db, TSNRecord&) { db.iPhoneUserID(); }},
        {"viewCountes", [](TSNDataBase& db, TSNRecord&) { db.viewCountes(); }},
        {"insertViewCountes",
            [](TSNDataBase& db, TSNRecord&) {
                db.insertViewCountes({{"1001", 1}});
            }},
        {"addSQLRecievtlyViewInfo",
            [](TSNDataBase& db, TSNRecord&) {
                db.addSQLRecievtlyViewInfo(QVariantMap{{"RecordUniqueID", 1}, {"visited_date", 1}, {"added_date", 1}});
            }},
        {"getViewdDeatils", [](TSNDataBase& db, TSNRecord&) { db.getViewdDeatils(); }},
        {"readAllEditedCategoriesFromDB", [](TSNDataBase& db, TSNRecord&) { db.readAllEditedCategoriesFromDB(); }},
        {"readAllEditedTypesFromDB", [](TSNDataBase& db, TSNRecord&) { db.readAllEditedTypesFromDB(); }},
        {"readAllEditedRecordsFromDB", [](TSNDataBase& db, TSNRecord&) { db.readAllEditedRecordsFromDB(); }},
        {"readAllDeletedCategoriesFromDB", [](TSNDataBase& db, TSNRecord&) { db.readAllDeletedCategoriesFromDB(); }},
        {"readAllDeletedTypesFromDB", [](TSNDataBase& db, TSNRecord&) { db.readAllDeletedTypesFromDB(); }},
        {"readAllDeletedRecordsFromDB", [](TSNDataBase& db, TSNRecord&) { db.readAllDeletedRecordsFromDB(); }},
        {"readFullDeletedCategoriesFromDB", [](TSNDataBase& db, TSNRecord&) { db.readFullDeletedCategoriesFromDB(); }},
        {"readFullDeletedTypesFromDB", [](TSNDataBase& db, TSNRecord&) { db.readFullDeletedTypesFromDB(); }},
        {"updateTimeStampInDeletedCategories",
            [](TSNDataBase& db, TSNRecord&) { db.updateTimeStampInDeletedCategories(1, "X"); }},
        {"updateTimeStampInDeletedTypes",
            [](TSNDataBase& db, TSNRecord&) { db.updateTimeStampInDeletedTypes(1, "X"); }},
        {"deleteFromDeletedItem", [](TSNDataBase& db, TSNRecord& r) { db.deleteFromDeletedItem(*r.mType()); }},
        {"addDeletedItem", [](TSNDataBase& db, TSNRecord& r) { db.addDeletedItem(r); }},
        {"addEditedItem", [](TSNDataBase& db, TSNRecord& r) { db.addEditedItem(r); }},
        {"updateDatabaseBackUpTableWithItem",
            [](TSNDataBase& db, TSNRecord& r) { db.updateDatabaseBackUpTableWithItem(r, TSNDataBase::kOpAdded); }},
        {"readAllAndroidLocalRecordsFromDB",
            [](TSNDataBase& db, TSNRecord&) { db.readAllAndroidLocalRecordsFromDB(); }},
        {"addToAttachmentToBeDeletedTable",
            [](TSNDataBase& db, TSNRecord&) { db.addToAttachmentToBeDeletedTable({1}); }},
    };
    MobileDbBuilder builder = sample();
    builder.localTable = true;
    open(builder);
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        m_db->sql().failStatementForTesting(1, MobileSql::Failure::Fault);
        EXPECT_THROW(operation(*m_db, *record()), SqlFault);
        m_db->sql().failStatementForTesting(0);
        EXPECT_FALSE(m_db->sql().inTransaction());
        EXPECT_TRUE(m_db->sql().update(QStringLiteral("begin exclusive transaction")));
        EXPECT_TRUE(m_db->sql().update(QStringLiteral("commit")));
    }
}
