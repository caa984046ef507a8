#include "sync/MobileDbFixture.h"

#include "facade/DefaultSet.h"
#include "portable/DatabaseCheckText.h"

#include <QFile>

#include <functional>

namespace {

struct MobileOpenCase {
    const char* name;
    std::function<void(MobileDbBuilder&)> describe;
    int opened;
    bool loadedAtOpening;
};

// The golden schema of a file this system creates, as SQLite keeps it.
std::map<QString, QString> mobileGoldenSchema(bool android)
{
    QString types = QStringLiteral("UID text PRIMARY KEY, NAME blob, ICONID integer, MASK interger, FIELD1 blob, "
                                   "FIELD2 blob, FIELD3 blob, FIELD4 blob, FIELD5 blob, FIELD6 blob, FIELD7 blob, "
                                   "FIELD8 blob, FIELD9 blob, FIELD10 blob");
    return {
        {QStringLiteral("CATAGORIESTABLE"),
            QStringLiteral("CREATE TABLE CATAGORIESTABLE (UID text PRIMARY KEY, NAME blob, DATESTAMP long)")},
        {QStringLiteral("DELETEDCATAGORIESTABLE"),
            QStringLiteral("CREATE TABLE DELETEDCATAGORIESTABLE (UID text PRIMARY KEY)")},
        {QStringLiteral("EDITEDCATAGORIESTABLE"),
            QStringLiteral("CREATE TABLE EDITEDCATAGORIESTABLE (UID text PRIMARY KEY)")},
        {QStringLiteral("TYPESTABLE"), QStringLiteral("CREATE TABLE TYPESTABLE (%1, DATESTAMP long)").arg(types)},
        {QStringLiteral("CUSTOMTYPESTABLE"), QStringLiteral("CREATE TABLE CUSTOMTYPESTABLE (%1)").arg(types)},
        {QStringLiteral("DELETEDTYPESTABLE"), QStringLiteral("CREATE TABLE DELETEDTYPESTABLE (UID text PRIMARY KEY)")},
        {QStringLiteral("EDITEDTYPESTABLE"), QStringLiteral("CREATE TABLE EDITEDTYPESTABLE (UID text PRIMARY KEY)")},
        {QStringLiteral("RECORDSTABLE"),
            QStringLiteral("CREATE TABLE RECORDSTABLE (UID text PRIMARY KEY, DUID long UNIQUE, PALMUID long, "
                           "CATEGORYUID text, TYPEUID text, VALUE1 blob, VALUE2 blob, VALUE3 blob, VALUE4 blob, "
                           "VALUE5 blob, VALUE6 blob, VALUE7 blob, VALUE8 blob, VALUE9 blob, VALUE10 blob, NOTES blob, "
                           "HASCUSTOMFIELD bool, CUSTOMTYPEUID text, FLAGS integer, ATTACHMENTNAME blob, "
                           "ATTACHMENTNPASSKEY blob, VIEWCOUNTER integer, DATESTAMP long)")},
        {QStringLiteral("DELETEDRECORDSTABLE"),
            QStringLiteral("CREATE TABLE DELETEDRECORDSTABLE (UID text PRIMARY KEY, DUID integer UNIQUE)")},
        {QStringLiteral("EDITEDRECORDSTABLE"),
            QStringLiteral("CREATE TABLE EDITEDRECORDSTABLE (UID text PRIMARY KEY, DUID integer UNIQUE)")},
        {QStringLiteral("DATABASEBACKUPTABLE"),
            QStringLiteral("CREATE TABLE DATABASEBACKUPTABLE (UID text PRIMARY KEY, TABLETYPE integer, OPTYPE "
                           "integer, DATESTAMP long)")},
        {QStringLiteral("VIEWEDRECTABLE"),
            android
                ? QStringLiteral("CREATE TABLE VIEWEDRECTABLE (duid LONG UNIQUE, visited_date LONG, added_date LONG)")
                : QStringLiteral("CREATE TABLE VIEWEDRECTABLE (UID LONG UNIQUE, VISITEDDATE LONG, ADDEDDATE LONG)")},
    };
}

} // namespace

class MobileDatabaseFileTest : public MobileDbFixture { };

TEST_F(MobileDatabaseFileTest, NewFileHasTheGoldenSchemaAndTheDefaultsWithoutLogRows)
{
    const QVariantMap defaults = DefaultSet::read();
    const auto defaultCategories = defaults.value(QStringLiteral("Categories")).toList();
    const auto defaultTypes = defaults.value(QStringLiteral("Types")).toList();
    ASSERT_FALSE(defaultCategories.isEmpty());
    for (const bool android : {false, true}) {
        SCOPED_TRACE(android ? "Android" : "iPhone");
        QFile::remove(path());
        {
            TSNDataBase db;
            db.setIsAndroidDB(android);
            EXPECT_EQ(db.initDataBase(), TSNDataBase::kVersionRefused); // no info table: version 0
            EXPECT_TRUE(db.mReadRecords());
            EXPECT_EQ(db.mCategories().size(), defaultCategories.size() + 1); // and Unfiled
            EXPECT_EQ(db.mTypes().size(), defaultTypes.size() + 1);
        }
        std::map<QString, QString> schema;
        for (const QStringList& row : rows(QStringLiteral("select name, sql from sqlite_master where type = 'table'")))
            schema[row.at(0)] = row.at(1);
        EXPECT_EQ(schema, mobileGoldenSchema(android));
        EXPECT_EQ(
            rows(QStringLiteral("select UID from CATAGORIESTABLE")).size(), std::size_t(defaultCategories.size()));
        EXPECT_EQ(rows(QStringLiteral("select UID from TYPESTABLE")).size(), std::size_t(defaultTypes.size()));
        const QString firstUid = defaultCategories.first().toMap().value(QStringLiteral("UID")).toString();
        EXPECT_EQ(rows(QStringLiteral("select NAME from CATAGORIESTABLE where UID = '%1'").arg(firstUid)).at(0).at(0),
            defaultCategories.first().toMap().value(QStringLiteral("Name")).toString());
        EXPECT_TRUE(rows(QStringLiteral("select * from DATABASEBACKUPTABLE")).empty());
    }
}

TEST_F(MobileDatabaseFileTest, OpeningAnswersByTableCountVersionAndPassword)
{
    const MobileOpenCase cases[] = {
        {"seven tables", [](MobileDbBuilder& b) { b.tableLimit = 7; }, TSNDataBase::kStatementFailed, false},
        {"no info table", [](MobileDbBuilder& b) { b.infoTable = false; }, TSNDataBase::kVersionRefused, false},
        {"no info row", [](MobileDbBuilder& b) { b.version.reset(); }, TSNDataBase::kVersionRefused, false},
        {"version 8 with password",
            [](MobileDbBuilder& b) {
                b.version = 8;
                b.password = QStringLiteral("pw");
            },
            TSNDataBase::kVersionRefused, false},
        {"version 11 without password", [](MobileDbBuilder& b) { b.version = 11; }, TSNDataBase::kVersionRefused,
            false},
        {"version 12 without password", [](MobileDbBuilder&) {}, TSNDataBase::kDone, true},
        {"version 13 with password",
            [](MobileDbBuilder& b) {
                b.version = 13;
                b.password = QStringLiteral("pw");
            },
            TSNDataBase::kDone, false},
        // Refused whatever happened before: no version can be read.
        {"not a database", [](MobileDbBuilder& b) { b.tableLimit = 0; }, TSNDataBase::kVersionRefused, false},
    };
    for (const MobileOpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        MobileDbBuilder builder = sample();
        builder.bookkeepingTables = false;
        c.describe(builder);
        ASSERT_TRUE(builder.write(path()) || builder.tableLimit < 8);
        if (builder.tableLimit == 0) {
            QFile file(path());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(2048, 'x'));
        }
        TSNDataBase db;
        EXPECT_EQ(db.initDataBase(), c.opened);
        EXPECT_EQ(db.mReadRecords(), c.loadedAtOpening);
        EXPECT_EQ(db.mRecords().size(), c.loadedAtOpening ? 2 : 0);
        if (builder.tableLimit >= 8) {
            // A phone's file gains the edited tables and the change log, even when it is refused.
            for (const char* table :
                {"EDITEDCATAGORIESTABLE", "EDITEDTYPESTABLE", "EDITEDRECORDSTABLE", "DATABASEBACKUPTABLE"})
                EXPECT_EQ(
                    rows(QStringLiteral("select name from sqlite_master where name = '%1'").arg(QLatin1String(table)))
                        .size(),
                    1u)
                    << table;
        }
    }
}

TEST_F(MobileDatabaseFileTest, ProtectedFileLoadsOnlyWithItsPassword)
{
    ASSERT_TRUE(sample(QStringLiteral("secret"), 13).write(path()));
    TSNDataBase db;
    ASSERT_EQ(db.initDataBase(), TSNDataBase::kDone);
    EXPECT_TRUE(db.isPassworEnabled());
    EXPECT_EQ(db.currentVersion(), 13);
    EXPECT_FALSE(db.validatePassword(QStringLiteral("wrong")));
    EXPECT_FALSE(db.validatePassword(QString()));
    EXPECT_EQ(db.decryptUsingPassword(QStringLiteral("wrong")), TSNDataBase::kWrongPassword);
    EXPECT_FALSE(db.mReadRecords());
    EXPECT_TRUE(db.mRecords().isEmpty());
    EXPECT_TRUE(db.mCategories().isEmpty());
    EXPECT_TRUE(db.validatePassword(QStringLiteral("secret")));
    ASSERT_EQ(db.decryptUsingPassword(QStringLiteral("secret")), TSNDataBase::kDone);
    ASSERT_EQ(db.mRecords().size(), 2);
    const auto first = db.mRecords().value(QStringLiteral("D4D4D4D4D4D4D4D4"));
    EXPECT_EQ(first->value(2), QStringLiteral("Grüße"));
    EXPECT_EQ(first->mCategory()->mCategoryName(), QStringLiteral("Banking"));
    EXPECT_EQ(first->mType()->field(10), QStringLiteral("Label 10"));
    EXPECT_EQ(first->mType()->mTypeMask(), 5);
}

TEST_F(MobileDatabaseFileTest, CribRules)
{
    struct CribCase {
        const char* name;
        std::optional<QByteArray> crib;
        QString candidate;
        bool enabled;
        bool valid;
    };
    const QByteArray bareCheckText = [] {
        const DatabaseCheckTextBytes check = DatabaseCheckText();
        return QByteArray(reinterpret_cast<const char*>(check.data()), 39);
    }();
    const CribCase cases[] = {
        {"all-zero crib is a password", QByteArray(40, '\0'), QStringLiteral("pw"), true, false},
        {"empty candidate, bare check text", bareCheckText, QString(), true, true},
        {"empty crib", QByteArray("", 0), QString(), false, false},
    };
    for (const CribCase& c : cases) {
        SCOPED_TRACE(c.name);
        MobileDbBuilder builder = sample({}, 13);
        builder.crib = c.crib;
        ASSERT_TRUE(builder.write(path()));
        TSNDataBase db;
        db.initDataBase();
        EXPECT_EQ(db.isPassworEnabled(), c.enabled);
        EXPECT_EQ(db.validatePassword(c.candidate), c.valid);
    }
}

TEST_F(MobileDatabaseFileTest, LoadingFallsBackToUnfiledAndTypeCopies)
{
    MobileDbBuilder builder = sample();
    builder.records[0].categoryUid = QStringLiteral("9999999999999999");
    builder.records[0].typeUid = QStringLiteral("8888888888888888");
    builder.records[1].customTypeUid = QStringLiteral("7777777777777777"); // no such custom row
    builder.records[1].categoryUid = QStringLiteral("0000000000000000");
    builder.categories.push_back({QStringLiteral("0000000000000000"), QStringLiteral("Own Unfiled"), 1});
    builder.extraSql << QStringLiteral("UPDATE RECORDSTABLE SET VALUE3 = NULL, NOTES = NULL");
    ASSERT_TRUE(builder.write(path()));
    TSNDataBase db;
    ASSERT_EQ(db.initDataBase(), TSNDataBase::kDone);
    const auto first = db.mRecords().value(QStringLiteral("D4D4D4D4D4D4D4D4"));
    EXPECT_EQ(first->mCategory(), TSNCategory::UnfiledCategory());
    EXPECT_EQ(first->mType(), TSNType::UnfiledType());
    EXPECT_EQ(first->value(3), QStringLiteral(""));
    EXPECT_FALSE(first->value(3).isNull());
    EXPECT_EQ(first->mNotes(), QStringLiteral(""));
    // The all-zero row replaced the built-in Unfiled category.
    EXPECT_EQ(
        db.mCategories().value(QStringLiteral("0000000000000000"))->mCategoryName(), QStringLiteral("Own Unfiled"));
    const auto second = db.mRecords().value(QStringLiteral("E5E5E5E5E5E5E5E5"));
    EXPECT_EQ(second->mCategory(), db.mCategories().value(QStringLiteral("0000000000000000")));
    ASSERT_TRUE(second->misCustomized());
    ASSERT_TRUE(second->mRecordCustomType());
    EXPECT_EQ(second->mRecordCustomType()->mTypeUID(), QStringLiteral("7777777777777777"));
    EXPECT_EQ(second->mRecordCustomType()->field(1), QStringLiteral("Label 1")); // the type's copy
    EXPECT_EQ(second->mRecordCustomType()->mTypeName(), QStringLiteral("Card"));
}

TEST_F(MobileDatabaseFileTest, CustomRowReplacesTheCopyAndSecondLoadReadsNothing)
{
    ASSERT_TRUE(sample().write(path()));
    TSNDataBase db;
    ASSERT_EQ(db.initDataBase(), TSNDataBase::kDone);
    const auto second = db.mRecords().value(QStringLiteral("E5E5E5E5E5E5E5E5"));
    EXPECT_EQ(second->mRecordCustomType()->mTypeUID(), QString::fromLatin1(kCustomUID));
    EXPECT_EQ(second->mRecordCustomType()->field(1), QStringLiteral("Own label"));
    EXPECT_EQ(second->mRecordCustomType()->mTypeMask(), 2);
    EXPECT_EQ(second->mAttachmentName(), QStringLiteral("scan.pdf"));
    EXPECT_EQ(second->mFlags(), 0x24);
    const int statements = db.sql().statementCount();
    EXPECT_EQ(db.loadDataBase(), TSNDataBase::kDone);
    EXPECT_EQ(db.sql().statementCount(), statements);
}

TEST_F(MobileDatabaseFileTest, ReaderFaultAnswersOneAndKeepsEarlierTables)
{
    ASSERT_TRUE(sample(QStringLiteral("pw"), 13).write(path()));
    TSNDataBase db;
    ASSERT_EQ(db.initDataBase(), TSNDataBase::kDone);
    // The password check reads the crib once, then the categories, then the types (the fault).
    db.sql().failStatementForTesting(3, MobileSql::Failure::Fault);
    EXPECT_EQ(db.decryptUsingPassword(QStringLiteral("pw")), TSNDataBase::kStatementFailed);
    EXPECT_TRUE(db.mReadRecords());
    EXPECT_TRUE(db.mCategories().contains(QString::fromLatin1(kCategoryUID)));
    EXPECT_FALSE(db.mTypes().contains(QString::fromLatin1(kTypeUID)));
    EXPECT_TRUE(db.mRecords().isEmpty());
}

TEST_F(MobileDatabaseFileTest, TextColumnsStoreEmptyLongAndBareTexts)
{
    for (const QString& password : {QString(), QStringLiteral("pw")}) {
        SCOPED_TRACE(password.toStdString());
        ASSERT_TRUE(sample(password, password.isEmpty() ? 12 : 13).write(path()));
        TSNDataBase db;
        db.initDataBase();
        if (!password.isEmpty()) {
            ASSERT_EQ(db.decryptUsingPassword(password), TSNDataBase::kDone);
        }
        auto empty = TSNCategory::createCategory();
        auto longName = TSNCategory::createCategory();
        longName->setMCategoryName(QString(16383, QLatin1Char('n')));
        ASSERT_EQ(db.addCategory(empty), TSNDataBase::kDone);
        ASSERT_EQ(db.addCategory(longName), TSNDataBase::kDone);
        const auto stored =
            rows(QStringLiteral("select typeof(NAME), length(NAME) from CATAGORIESTABLE where UID = '%1'")
                     .arg(empty->mCategoryUID()));
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0], (QStringList{QStringLiteral("blob"), QStringLiteral("0")}));
        db.close();
        TSNDataBase again;
        again.initDataBase();
        if (!password.isEmpty()) {
            again.decryptUsingPassword(password);
        }
        ASSERT_TRUE(again.mCategories().contains(longName->mCategoryUID()));
        ASSERT_TRUE(again.mCategories().contains(empty->mCategoryUID()));
        EXPECT_EQ(again.mCategories().value(longName->mCategoryUID())->mCategoryName(), longName->mCategoryName());
        EXPECT_EQ(again.mCategories().value(empty->mCategoryUID())->mCategoryName(), QStringLiteral(""));
    }
    // Without a password a text is its bare UTF-8 bytes, no terminator.
    const auto bare = rows(QStringLiteral("select hex(VALUE2) from RECORDSTABLE where DUID = 1001"));
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_NE(bare[0][0], QString::fromLatin1(QStringLiteral("Grüße").toUtf8().toHex().toUpper()));
    ASSERT_TRUE(sample().write(path()));
    TSNDataBase plain;
    ASSERT_EQ(plain.initDataBase(), TSNDataBase::kDone);
    auto category = TSNCategory::createCategory();
    category->setMCategoryName(QStringLiteral("Grüße"));
    plain.addCategory(category);
    EXPECT_EQ(
        rows(QStringLiteral("select hex(NAME) from CATAGORIESTABLE where UID = '%1'").arg(category->mCategoryUID()))
            .at(0)
            .at(0),
        QString::fromLatin1(QStringLiteral("Grüße").toUtf8().toHex().toUpper()));
}

TEST_F(MobileDatabaseFileTest, SharedInstanceNeverMakesOrRemovesAFile)
{
    const QStringList empty = homeListing();
    EXPECT_EQ(TSNDataBase::sharedTSNDataBase(), nullptr);
    EXPECT_EQ(homeListing(), empty);

    MobileDbBuilder refused = sample();
    refused.version = 11;
    ASSERT_TRUE(refused.write(path()));
    const QStringList withFile = homeListing();
    EXPECT_EQ(TSNDataBase::sharedTSNDataBase(), nullptr);
    EXPECT_EQ(homeListing(), withFile);

    ASSERT_TRUE(sample().write(path()));
    TSNDataBase* shared = TSNDataBase::sharedTSNDataBase();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->mRecords().size(), 2);
    {
        TSNDataBase other; // destroying another instance leaves the shared one in place
    }
    EXPECT_EQ(TSNDataBase::sharedTSNDataBase(), shared);
    EXPECT_EQ(TSNDataBase::deleteDatabase(), 0);
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_EQ(TSNDataBase::sharedTSNDataBase(), nullptr);
}

// A received file's triggers and views never run inside our statements, whichever operation writes.
TEST_F(MobileDatabaseFileTest, ReceivedTriggersAndViewsNeverRun)
{
    MobileDbBuilder builder = sample();
    builder.localTable = true;
    builder.extraSql << QStringLiteral("CREATE TABLE CANARY (what text)")
                     << QStringLiteral("CREATE VIEW PLANTEDVIEW AS SELECT * FROM RECORDSTABLE");
    for (const char* table : {"CATAGORIESTABLE", "DELETEDCATAGORIESTABLE", "EDITEDCATAGORIESTABLE", "TYPESTABLE",
             "CUSTOMTYPESTABLE", "DELETEDTYPESTABLE", "EDITEDTYPESTABLE", "RECORDSTABLE", "DELETEDRECORDSTABLE",
             "EDITEDRECORDSTABLE", "DATABASEBACKUPTABLE", "VIEWEDRECTABLE", "DATABASEINFOTABLE", "LOCALRECTABLE"})
        for (const char* event : {"INSERT", "UPDATE", "DELETE"})
            builder.extraSql << QStringLiteral("CREATE TRIGGER planted_%1_%2 AFTER %2 ON %1 BEGIN "
                                               "INSERT INTO CANARY VALUES ('%1 %2'); END")
                                    .arg(QLatin1String(table), QLatin1String(event));
    ASSERT_TRUE(builder.write(path()));
    TSNDataBase db;
    ASSERT_EQ(db.initDataBase(), TSNDataBase::kDone);
    ASSERT_EQ(db.mRecords().size(), 2);
    const auto record = db.mRecords().value(QStringLiteral("D4D4D4D4D4D4D4D4"));
    const auto category = db.mCategories().value(QString::fromLatin1(kCategoryUID));
    const auto type = db.mTypes().value(QString::fromLatin1(kTypeUID));
    const std::pair<const char*, std::function<int()>> writers[] = {
        {"insertViewCountes",
            [&] {
                const int result = db.insertViewCountes({{QStringLiteral("1001"), 9}});
                EXPECT_EQ(
                    rows(QStringLiteral("select VIEWCOUNTER from RECORDSTABLE where DUID = 1001")).at(0).at(0), "9");
                return result;
            }},
        {"addSQLRecievtlyViewInfo",
            [&] {
                return db.addSQLRecievtlyViewInfo(QVariantMap{{QStringLiteral("RecordUniqueID"), 1001},
                    {QStringLiteral("visited_date"), 1}, {QStringLiteral("added_date"), 2}});
            }},
        {"addDeletedItem category", [&] { return db.addDeletedItem(*category); }},
        {"addDeletedItem type", [&] { return db.addDeletedItem(*type); }},
        {"addDeletedItem record", [&] { return db.addDeletedItem(*record); }},
        {"updateTimeStampInDeletedCategories",
            [&] {
                db.updateTimeStampInDeletedCategories(5, category->mCategoryUID());
                return 0;
            }},
        {"updateTimeStampInDeletedTypes",
            [&] {
                db.updateTimeStampInDeletedTypes(5, type->mTypeUID());
                return 0;
            }},
        {"deleteFromDeletedItem category", [&] { return db.deleteFromDeletedItem(*category); }},
        {"deleteFromDeletedItem type", [&] { return db.deleteFromDeletedItem(*type); }},
        {"addEditedItem category", [&] { return db.addEditedItem(*category); }},
        {"addEditedItem type", [&] { return db.addEditedItem(*type); }},
        {"addEditedItem record", [&] { return db.addEditedItem(*record); }},
        {"updateDatabaseBackUpTableWithItem",
            [&] { return db.updateDatabaseBackUpTableWithItem(*record, TSNDataBase::kOpDeleted); }},
        {"addToAttachmentToBeDeletedTable", [&] { return db.addToAttachmentToBeDeletedTable({1001}); }},
        {"addCategory", [&] { return db.addCategory(TSNCategory::createCategory()); }},
        {"addType", [&] { return db.addType(TSNType::createType()); }},
        {"replaceCategory", [&] { return db.replaceCategory(category); }},
        {"replaceType", [&] { return db.replaceType(type); }},
        {"addRecord", [&] { return db.addRecord(TSNRecord::createRecord()); }},
        {"replaceRecordForMobileDevice", [&] { return db.replaceRecordForMobileDevice(record); }},
        {"removeRemoteRecordWhileSync",
            [&] { return db.removeRemoteRecordWhileSync(db.mRecords().value(QStringLiteral("E5E5E5E5E5E5E5E5"))); }},
        {"removeType", [&] { return db.removeType(type); }},
        {"deleteCategoriesWithUIDS", [&] { return db.deleteCategoriesWithUIDS({category->mCategoryUID()}); }},
        {"writeNewDatabase", [&] { return db.writeNewDatabase(db.databaseContentCopy()); }},
    };
    for (const auto& [name, write] : writers) {
        EXPECT_EQ(write(), TSNDataBase::kDone) << name;
        EXPECT_TRUE(rows(QStringLiteral("select what from CANARY")).empty()) << name;
    }
    EXPECT_FALSE(db.sql().query(QStringLiteral("select * from PLANTEDVIEW")).has_value());
    // The planted triggers are live for any other connection.
    ASSERT_TRUE(
        MobileDbBuilder::execute(path(), QStringLiteral("UPDATE RECORDSTABLE SET FLAGS = 1 WHERE DUID = 1001")));
    EXPECT_EQ(rows(QStringLiteral("select what from CANARY")),
        (std::vector<QStringList>{{QStringLiteral("RECORDSTABLE UPDATE")}}));
}

TEST_F(MobileDatabaseFileTest, AFaultWhileAmendingAFileEndsTheOpeningAsAFailure)
{
    MobileDbBuilder builder = sample();
    builder.bookkeepingTables = false;
    ASSERT_TRUE(builder.write(path()));
    TSNDataBase db;
    // The table count, then the first of the missing tables.
    db.sql().failStatementForTesting(2, MobileSql::Failure::Fault);
    EXPECT_EQ(db.initDataBase(), TSNDataBase::kStatementFailed);
    EXPECT_FALSE(db.mReadRecords());
    EXPECT_FALSE(db.sql().inTransaction());
}
