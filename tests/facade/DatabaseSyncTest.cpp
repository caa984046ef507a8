#include "RecordsFixture.h"

#include "facade/HandheldNumbering.h"
#include "portable/DatabaseFile.h"
#include "portable/TessarinDatabaseFormat.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

class DatabaseSyncTest : public RecordsFixture {
protected:
    QString databaseFile() { return QFile::decodeName(Access::database(wrapper())->FilePath().c_str()); }
    QByteArray fileBytes() { return readFile(databaseFile()); }

    static QVariantList listOf(const QVariantMap& content, const QString& key) { return content.value(key).toList(); }
    static QStringList recordTitles(const QVariantMap& content)
    {
        QStringList values;
        for (const QVariant& record : listOf(content, kSyncRecords))
            values.append(record.toMap().value(fieldKey(0)).toString());
        return values;
    }
    // A snapshot as comparable text: any change to any value shows.
    static QByteArray textOf(const QVariantMap& content)
    {
        return QJsonDocument::fromVariant(content).toJson(QJsonDocument::Compact);
    }

    // A file at the path under the password (none for the empty text), made through a private instance.
    void makeDatabaseFile(const QString& path, const QString& password)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        auto other = TessarinDataBaseWrapper::initWithFilePath(path);
        if (!password.isEmpty()) {
            ASSERT_EQ(other->storePassword(password), FacadeResult::Success);
        }
    }
};

} // namespace

// --- The snapshot ---

TEST_F(DatabaseSyncTest, TheFlagLeavesOutTheUnfiledEntriesThatCloseTheLists)
{
    const QVariantMap whole = wrapper().databaseContentdCopy(0);
    const QVariantMap withoutUnfiled = wrapper().databaseContentdCopy(TessarinDataBaseWrapper::kLeaveOutUnfiled);
    EXPECT_EQ(listOf(whole, kSyncCategories), categoryList());
    EXPECT_EQ(listOf(whole, kSyncTypes), typeList());
    QVariantList categories = categoryList();
    QVariantList types = typeList();
    categories.removeLast();
    types.removeLast();
    EXPECT_EQ(listOf(withoutUnfiled, kSyncCategories), categories);
    EXPECT_EQ(listOf(withoutUnfiled, kSyncTypes), types);
    EXPECT_FALSE(entryWithUID(listOf(withoutUnfiled, kSyncTypes), kUnfiledUIDText));
}

namespace {

class OnlyUnfiledSyncTest : public DatabaseSyncTest {
protected:
    void prepareDatabase() override
    {
        wrapper().addUnfiledCategory();
        wrapper().addUnfiledType();
    }
};

} // namespace

TEST_F(OnlyUnfiledSyncTest, ADatabaseOfOnlyTheUnfiledEntriesGivesEmptyLists)
{
    const QVariantMap content = wrapper().databaseContentdCopy(TessarinDataBaseWrapper::kLeaveOutUnfiled);
    EXPECT_TRUE(listOf(content, kSyncCategories).isEmpty());
    EXPECT_TRUE(listOf(content, kSyncTypes).isEmpty());
    EXPECT_TRUE(listOf(content, kSyncRecords).isEmpty());
}

namespace {

struct FlagsCase {
    const char* name;
    int flags;
    bool localOnly;
    bool inSnapshot;
};

class SnapshotFlagsTest : public DatabaseSyncTest, public ::testing::WithParamInterface<FlagsCase> { };

} // namespace

TEST_P(SnapshotFlagsTest, RecordsKeptOnThisComputerOnlyNeverLeaveIt)
{
    const FlagsCase& testCase = GetParam();
    addRecord(QStringLiteral("Shared"), kInsuranceUID, kBusinessUID);
    QVariantMap extra{{kRecordFlags, testCase.flags}};
    if (testCase.localOnly)
        extra.insert(kRecordIsLocalOnly, 1);
    addRecord(QStringLiteral("Probe"), kWebLoginsUID, kPersonalUID, extra);

    const QStringList titles = recordTitles(wrapper().databaseContentdCopy(0));
    EXPECT_TRUE(titles.contains(QStringLiteral("Shared")));
    EXPECT_EQ(titles.contains(QStringLiteral("Probe")), testCase.inSnapshot);
}

INSTANTIATE_TEST_SUITE_P(Flags, SnapshotFlagsTest,
    ::testing::Values(FlagsCase{"None", 0, false, true}, FlagsCase{"Favourite", 0x20, false, true},
        FlagsCase{"LocalOnlyFlag", 0x10, false, false}, FlagsCase{"LocalOnlyFavourite", 0x30, false, false},
        FlagsCase{"LocalOnlyRecord", 0x10, true, false}),
    [](const ::testing::TestParamInfo<FlagsCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(DatabaseSyncTest, TheSnapshotHoldsCopiesThatLaterEditsLeaveAlone)
{
    addRecord(QStringLiteral("Bank"), kInsuranceUID, kBusinessUID);
    QVariantMap content = wrapper().databaseContentdCopy(0);
    const QByteArray before = textOf(content);

    QVariantMap edited = item(0);
    edited.insert(fieldKey(0), QStringLiteral("Bank renamed"));
    ASSERT_EQ(wrapper().replaceItem(edited, 0, false), FacadeResult::Success);
    ASSERT_EQ(wrapper().replaceCategory(QStringLiteral("Work"), kBusinessUID), FacadeResult::Success);
    EXPECT_EQ(textOf(content), before);

    // And the other way round: the merge engine's changes stay in the snapshot.
    QVariantList records = listOf(content, kSyncRecords);
    QVariantMap record = records.first().toMap();
    record.insert(fieldKey(0), QStringLiteral("Merged"));
    records[0] = record;
    content.insert(kSyncRecords, records);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Bank renamed")});
}

TEST_F(DatabaseSyncTest, ASnapshotTakenOnAWorkerThreadDuringEditsStaysAsItWasTaken)
{
    for (int i = 0; i < 5; ++i)
        add(QStringLiteral("Record %1").arg(i));
    std::atomic<bool> editing{true};
    auto worker = std::async(std::launch::async, [&] {
        QList<QPair<QVariantMap, QByteArray>> taken;
        while (editing.load() || taken.isEmpty()) {
            QVariantMap content = wrapper().databaseContentdCopy(0);
            QByteArray text = textOf(content);
            taken.append({std::move(content), std::move(text)});
        }
        return taken;
    });
    for (int i = 0; i < 20; ++i) {
        add(QStringLiteral("Added %1").arg(i));
        QVariantMap edited = item(0);
        edited.insert(fieldKey(0), QStringLiteral("Edited %1").arg(i));
        ASSERT_EQ(wrapper().replaceItem(edited, 0, false), FacadeResult::Success);
    }
    ASSERT_EQ(wrapper().removeItemAtIndex(1, false), FacadeResult::Success);
    editing = false;
    const auto taken = worker.get();
    ASSERT_FALSE(taken.isEmpty());
    for (const auto& [content, text] : taken)
        EXPECT_EQ(textOf(content), text);
}

TEST_F(DatabaseSyncTest, ViewedDetailsCarryTheRecentlyAddedIdsAndComeBackAsThatList)
{
    add(QStringLiteral("Bank"));
    const QString id = idText(item(0));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QVariantList details = listOf(wrapper().databaseContentdCopy(0), kViewdDetails);
    ASSERT_EQ(details.size(), 1);
    const QVariantMap entry = details.first().toMap();
    EXPECT_EQ(entry.value(kRecordUniqueID).toString(), id);
    EXPECT_NEAR(double(entry.value(kAddedDate).toLongLong()), double(now), 5.0);
    EXPECT_NEAR(double(entry.value(kVisitedDate).toLongLong()), double(now - 978307200), 5.0);

    QVariantMap content = wrapper().databaseContentdCopy(0);
    content.insert(kViewdDetails,
        QVariantList{
            QVariantMap{{kRecordUniqueID, QStringLiteral("42")}, {kAddedDate, 1000}}, QVariantMap{{kAddedDate, 5}}});
    ASSERT_EQ(wrapper().writeNewDatabase(content, QString()), FacadeResult::Success);
    EXPECT_EQ(wrapper().recentlyAddedTypes(), QStringList{QStringLiteral("42")});
}

// --- Writing a snapshot back ---

TEST_F(DatabaseSyncTest, AnEmptySnapshotLeavesNoRecordsButTheCategoriesAndTypes)
{
    add(QStringLiteral("Bank"));
    add(QStringLiteral("Mail"));
    const QVariantList categories = categoryList();
    const QVariantList types = typeList();
    ASSERT_EQ(wrapper().writeNewDatabase(QVariantMap(), QString()), FacadeResult::Success);
    EXPECT_TRUE(wrapper().mItems().isEmpty());
    reopen();
    EXPECT_TRUE(wrapper().mItems().isEmpty());
    EXPECT_EQ(names(categoryList()), names(categories));
    EXPECT_EQ(names(typeList()), names(types));
}

// A write-back stores only the records its snapshot changed: the others stay the items they were, so none of them
// comes back marked as edited, and a record the snapshot left out is deleted.
TEST_F(DatabaseSyncTest, AWriteBackRewritesOnlyTheRecordsItsSnapshotChanged)
{
    for (const char* title : {"Bank", "Mail", "Shop", "Work"})
        add(QString::fromLatin1(title));
    CTessarinDatabase& database = *Access::database(wrapper());
    DBRecord* stored = nullptr;
    for (std::uint16_t position = 0; database.GetNextRecord(&position, &stored); ++position)
        stored->attributes &= std::uint8_t(~kDBAttrEdited);
    wrapper().reloadData();

    QVariantMap content = wrapper().databaseContentdCopy(0);
    QVariantList records = listOf(content, kSyncRecords);
    ASSERT_EQ(records.size(), 4);
    QVariantMap mail = records.at(1).toMap();
    mail.insert(fieldKey(1), QStringLiteral("merged"));
    records[1] = mail;
    records.removeAt(3);
    content.insert(kSyncRecords, records);
    ASSERT_EQ(wrapper().writeNewDatabase(content, QString()), FacadeResult::Success);

    reopen();
    ASSERT_EQ(titles(), (QStringList{QStringLiteral("Bank"), QStringLiteral("Mail"), QStringLiteral("Shop")}));
    EXPECT_EQ(item(1).value(fieldKey(1)).toString(), QStringLiteral("merged"));
    for (const int unchanged : {0, 2})
        EXPECT_EQ(item(unchanged).value(kRecordFlags).toUInt() & kDBAttrEdited, 0u) << unchanged;
    EXPECT_NE(item(1).value(kRecordFlags).toUInt() & kDBAttrEdited, 0u);
    EXPECT_EQ(wrapper().readAllDeletedRecordsFromDB().size(), 1);
}

namespace {

struct WriteBackFlagsCase {
    const char* name;
    QVariant flags; // invalid: no "FLAGS"
    bool live;
};

class WriteBackFlagsTest : public DatabaseSyncTest, public ::testing::WithParamInterface<WriteBackFlagsCase> { };

} // namespace

TEST_P(WriteBackFlagsTest, ARecordWrittenOverItsDeletedItemIsLiveUnlessItsFlagsSayDeleted)
{
    const WriteBackFlagsCase& testCase = GetParam();
    add(QStringLiteral("Bank"));
    add(QStringLiteral("Mail"));
    QVariantMap content = wrapper().databaseContentdCopy(0);
    QVariantList records = listOf(content, kSyncRecords);
    QVariantMap mail = records.at(1).toMap();
    mail.remove(kRecordFlags);
    if (testCase.flags.isValid())
        mail.insert(kRecordFlags, testCase.flags);
    mail.insert(fieldKey(1), QStringLiteral("merged"));
    records[1] = mail;
    content.insert(kSyncRecords, records);

    ASSERT_EQ(wrapper().writeNewDatabase(content, QString()), FacadeResult::Success);
    const QStringList expected = testCase.live ? QStringList{QStringLiteral("Bank"), QStringLiteral("Mail")}
                                               : QStringList{QStringLiteral("Bank")};
    EXPECT_EQ(titles(), expected);
    reopen();
    EXPECT_EQ(titles(), expected);
    if (testCase.live) {
        EXPECT_EQ(item(1).value(fieldKey(1)).toString(), QStringLiteral("merged"));
        // Written over its own item, not added beside it.
        EXPECT_TRUE(wrapper().readAllDeletedRecordsFromDB().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, WriteBackFlagsTest,
    ::testing::Values(WriteBackFlagsCase{"Missing", QVariant(), true}, WriteBackFlagsCase{"Zero", 0, true},
        WriteBackFlagsCase{"Favourite", 0x20, true}, WriteBackFlagsCase{"Deleted", 0x02, false},
        WriteBackFlagsCase{"DeletedAndEdited", 0x03, false}),
    [](const ::testing::TestParamInfo<WriteBackFlagsCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(DatabaseSyncTest, ANewRecordWithAnAttachmentGetsACopyOfTheNamedFile)
{
    const QString folder = wrapper().pathToAttachment();
    ASSERT_FALSE(folder.isEmpty());
    writeFile(QDir(folder).filePath(QStringLiteral("12d687.tfa")), "enciphered bytes");

    QVariantMap content = wrapper().databaseContentdCopy(0);
    QVariantMap record = recordDictionary(QStringLiteral("With file"), kInsuranceUID, kBusinessUID);
    record.insert(kRecordUniqueID, 305419896u);
    record.insert(kKeyAttachment,
        QVariantMap{{kDuplicateAttachment, 1234567}, {kAttachmentName, QStringLiteral("scan.pdf")},
            {kAttachmentPasskey, QStringLiteral("AbCdEfGhIjKlMnOpQrSt")}});
    content.insert(kSyncRecords, QVariantList{record});

    ASSERT_EQ(wrapper().writeNewDatabase(content, QString()), FacadeResult::Success);
    EXPECT_EQ(readFile(QDir(folder).filePath(QStringLiteral("12345678.tfa"))), QByteArray("enciphered bytes"));
    ASSERT_EQ(titles(), QStringList{QStringLiteral("With file")});
    EXPECT_EQ(item(0).value(kRecordUniqueID).toUInt(), 305419896u);
    EXPECT_EQ(wrapper().attachmentName(0), QStringLiteral("scan.pdf"));
    EXPECT_EQ(wrapper().attachmentPaassKey(0), QStringLiteral("AbCdEfGhIjKlMnOpQrSt"));
    EXPECT_TRUE(item(0).value(kRecordFlags).toUInt() & kDBAttrAttachmentAdded);
}

namespace {

enum class WriteBackFault { RecordTooLong, SaveFails };

struct WriteBackFaultCase {
    const char* name;
    WriteBackFault fault;
};

class WriteBackFaultTest : public DatabaseSyncTest, public ::testing::WithParamInterface<WriteBackFaultCase> {
protected:
    void TearDown() override
    {
        DBFileSetFaultHookForTesting({});
        DatabaseSyncTest::TearDown();
    }
};

} // namespace

TEST_P(WriteBackFaultTest, AWriteBackThatFailsLeavesTheFileByteForByteAndAnswersNoNewItem)
{
    const WriteBackFaultCase& testCase = GetParam();
    add(QStringLiteral("Bank"));
    add(QStringLiteral("Mail"));
    add(QStringLiteral("Shop"));
    const QByteArray before = fileBytes();
    // The lists as read from the file, to compare with those read again after the failure.
    wrapper().reloadData();
    const QVariantList categories = categoryList();
    const QVariantList types = typeList();

    QVariantMap content = wrapper().databaseContentdCopy(0);
    QVariantList records = listOf(content, kSyncRecords);
    QVariantMap first = records.at(0).toMap();
    first.insert(fieldKey(0), QStringLiteral("Bank merged"));
    records[0] = first;
    if (testCase.fault == WriteBackFault::RecordTooLong) {
        QVariantMap second = records.at(1).toMap();
        second.insert(kRecordNote, QString(70000, QLatin1Char('x')));
        records[1] = second;
    } else {
        DBFileSetFaultHookForTesting(
            [](DBFileStep step, const std::string&) { return step == DBFileStep::Create ? 28 /* ENOSPC */ : 0; });
    }
    content.insert(kSyncRecords, records);
    content.insert(kSyncCategories,
        QVariantList{QVariantMap{{kItemUID, QStringLiteral("00000000000000C1")}, {kItemName, QStringLiteral("New")}}});

    EXPECT_EQ(wrapper().writeNewDatabase(content, QString()), FacadeResult::NoNewItem);
    DBFileSetFaultHookForTesting({});
    EXPECT_EQ(fileBytes(), before);
    // The lists are those of the file: nothing of the merge, nothing deleted.
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Bank"), QStringLiteral("Mail"), QStringLiteral("Shop")}));
    EXPECT_EQ(categoryList(), categories);
    EXPECT_EQ(typeList(), types);
    // Nothing waits in memory for a later save to write.
    ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);
    EXPECT_EQ(fileBytes(), before);
}

INSTANTIATE_TEST_SUITE_P(Faults, WriteBackFaultTest,
    ::testing::Values(WriteBackFaultCase{"RecordTooLong", WriteBackFault::RecordTooLong},
        WriteBackFaultCase{"SaveFails", WriteBackFault::SaveFails}),
    [](const ::testing::TestParamInfo<WriteBackFaultCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(DatabaseSyncTest, AHandheldWriteBackPurgesTheDeletedItems)
{
    add(QStringLiteral("Bank"));
    add(QStringLiteral("Mail"));
    QVariantMap content = wrapper().databaseContentdCopy(0);
    QVariantList records = listOf(content, kSyncRecords);
    records.removeFirst();
    content.insert(kSyncRecords, records);
    wrapper().setMIsBlackBerrySync(true);
    ASSERT_EQ(wrapper().writeNewDatabase(content, QString()), FacadeResult::Success);
    wrapper().setMIsBlackBerrySync(false);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Mail")});
    EXPECT_TRUE(wrapper().readAllDeletedRecordsFromDB().isEmpty());
    reopen();
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Mail")});
}

// --- Passwords, key schedules and private instances ---

TEST_F(DatabaseSyncTest, PasswordsAreComparedByTheFilesCheckValues)
{
    const QString same = homePath(QStringLiteral("other/same.tdb"));
    const QString different = homePath(QStringLiteral("other/different.tdb"));
    const QString open = homePath(QStringLiteral("other/open.tdb"));
    makeDatabaseFile(same, QStringLiteral("master"));
    makeDatabaseFile(different, QStringLiteral("another"));
    makeDatabaseFile(open, QString());

    // Both unprotected.
    EXPECT_TRUE(wrapper().containsSamePasswordAs(databaseFile()));
    EXPECT_TRUE(wrapper().containsSamePasswordAs(open));
    EXPECT_FALSE(wrapper().containsSamePasswordAs(same));

    ASSERT_EQ(wrapper().storePassword(QStringLiteral("master")), FacadeResult::Success);
    EXPECT_TRUE(wrapper().containsSamePasswordAs(databaseFile()));
    EXPECT_TRUE(wrapper().containsSamePasswordAs(same));
    EXPECT_FALSE(wrapper().containsSamePasswordAs(different));
    EXPECT_FALSE(wrapper().containsSamePasswordAs(open));
    EXPECT_FALSE(wrapper().containsSamePasswordAs(homePath(QStringLiteral("other/missing.tdb"))));
}

TEST_F(DatabaseSyncTest, APrivateInstanceOnAProtectedFileReadsItWithTheSharedKey)
{
    add(QStringLiteral("Bank"));
    add(QStringLiteral("Mail"));
    ASSERT_EQ(wrapper().storePassword(QStringLiteral("master")), FacadeResult::Success);
    const QString copy = homePath(QStringLiteral("other/copy.tdb"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).path()));
    ASSERT_TRUE(QFile::copy(databaseFile(), copy));

    auto other = TessarinDataBaseWrapper::initWithFilePath(copy);
    EXPECT_TRUE(other->isDBEncrypted());
    EXPECT_TRUE(other->mItems().isEmpty());
    EXPECT_FALSE(other->getBFContext());

    // A facade on an unprotected file has no key to give: the private one stays locked.
    {
        auto unprotected = TessarinDataBaseWrapper::initWithFilePath(homePath(QStringLiteral("other/open.tdb")));
        EXPECT_FALSE(unprotected->getBFContext());
        other->copyContextFrom(*unprotected);
        other->reloadData();
        EXPECT_TRUE(other->mItems().isEmpty());
    }

    ASSERT_TRUE(wrapper().getBFContext());
    other->copyContextFrom(wrapper());
    other->reloadData();
    QStringList otherTitles;
    for (const QVariant& record : other->mItems())
        otherTitles.append(record.toMap().value(fieldKey(0)).toString());
    EXPECT_EQ(otherTitles, (QStringList{QStringLiteral("Bank"), QStringLiteral("Mail")}));
}

TEST_F(DatabaseSyncTest, CopyingKeysBetweenTwoFacadesBothWaysAtOnceNeverWaitsForEver)
{
    ASSERT_EQ(wrapper().storePassword(QStringLiteral("master")), FacadeResult::Success);
    const QString copy = homePath(QStringLiteral("other/copy.tdb"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).path()));
    ASSERT_TRUE(QFile::copy(databaseFile(), copy));
    auto other = TessarinDataBaseWrapper::initWithFilePath(copy);
    other->copyContextFrom(wrapper());

    auto one = std::async(std::launch::async, [&] {
        for (int i = 0; i < 2000; ++i)
            other->copyContextFrom(wrapper());
    });
    auto two = std::async(std::launch::async, [&] {
        for (int i = 0; i < 2000; ++i)
            wrapper().copyContextFrom(*other);
    });
    EXPECT_EQ(one.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(two.wait_for(std::chrono::seconds(60)), std::future_status::ready);
}

TEST_F(DatabaseSyncTest, APrivateInstanceReplacesItsFileObjectAndDeletesOldFiles)
{
    const QString first = homePath(QStringLiteral("other/first.tdb"));
    const QString second = homePath(QStringLiteral("other/second.tdb"));
    makeDatabaseFile(first, QString());
    makeDatabaseFile(second, QStringLiteral("master"));
    auto other = TessarinDataBaseWrapper::initWithFilePath(first);
    EXPECT_FALSE(other->isDBEncrypted());
    EXPECT_EQ(other->loadNewDB(second), FacadeResult::Success);
    EXPECT_TRUE(other->isDBEncrypted());
    other->cleanOldDB(first);
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_FALSE(other->isDBEncrypted());
    const QString garbage = homePath(QStringLiteral("other/not a database"));
    writeFile(garbage, "not a database file at all");
    EXPECT_EQ(other->loadNewDB(garbage), FacadeResult::NoNewItem);
    EXPECT_EQ(readFile(garbage), QByteArray("not a database file at all"));
}

// --- Renumbering the built-in categories and types ---

TEST_F(DatabaseSyncTest, HandheldUIDsBecomeDesktopUIDsOnceEach)
{
    QVariantMap content{
        {kSyncCategories,
            QVariantList{
                QVariantMap{{kItemUID, QStringLiteral("0000000000000052")}, {kItemName, QStringLiteral("Mine")}}}},
        {kSyncTypes,
            QVariantList{
                QVariantMap{{kItemUID, QStringLiteral("0000000000000016")}, {kItemName, QStringLiteral("Car")}},
                QVariantMap{{kItemUID, QStringLiteral("0000000000000010")}, {kItemName, QStringLiteral("Papers")}}}},
        {kSyncRecords,
            QVariantList{QVariantMap{{kRecordTypeUID, QStringLiteral("0000000000000016")},
                             {kRecordCategoryUID, QStringLiteral("0000000000000051")}},
                QVariantMap{{kRecordTypeUID, QStringLiteral("0000000000000010")},
                    {kRecordCategoryUID, QStringLiteral("0000000000000099")}}}},
    };
    const QVariantMap answered = wrapper().convertCategoriesAndTypeUIDFromBBtoIphone(content);
    EXPECT_EQ(answered, content);

    const QVariantMap category = listOf(content, kSyncCategories).at(0).toMap();
    EXPECT_EQ(category.value(kItemUID).toString(), QStringLiteral("0000000000000034"));
    EXPECT_EQ(category.value(kItemName).toString(), QStringLiteral("Mine"));
    const QVariantList types = listOf(content, kSyncTypes);
    EXPECT_EQ(types.at(0).toMap().value(kItemUID).toString(), QStringLiteral("0000000000000010"));
    EXPECT_EQ(types.at(0).toMap().value(kItemName).toString(), QStringLiteral("Vehicle Info"));
    EXPECT_EQ(types.at(1).toMap().value(kItemUID).toString(), QStringLiteral("000000000000000A"));
    EXPECT_EQ(types.at(1).toMap().value(kItemName).toString(), QStringLiteral("Identification"));

    const QVariantList records = listOf(content, kSyncRecords);
    EXPECT_EQ(records.at(0).toMap().value(kRecordTypeUID).toString(), QStringLiteral("0000000000000010"));
    EXPECT_EQ(records.at(0).toMap().value(kRecordType).toString(), QStringLiteral("Vehicle Info"));
    EXPECT_EQ(records.at(0).toMap().value(kRecordCategoryUID).toString(), QStringLiteral("0000000000000033"));
    EXPECT_EQ(records.at(1).toMap().value(kRecordTypeUID).toString(), QStringLiteral("000000000000000A"));
    EXPECT_EQ(records.at(1).toMap().value(kRecordCategoryUID).toString(), QStringLiteral("0000000000000099"));
}

TEST_F(DatabaseSyncTest, DesktopUIDsBecomeHandheldUIDsInTheListsOnly)
{
    add(QStringLiteral("Policy"), kInsuranceUID, kBusinessUID);
    add(QStringLiteral("Car"), HandheldNumbering::iphoneTypeUID16, kPersonalUID);
    add(QStringLiteral("Other"), kUnfiledUIDText, kUnfiledUIDText);
    // Without Identification, Insurance is still the second row.
    QVariantList types = typeList();
    types.erase(std::remove_if(types.begin(), types.end(),
                    [](const QVariant& type) {
                        return type.toMap().value(kItemUID).toString() == HandheldNumbering::iphoneTypeUIDA;
                    }),
        types.end());
    Access::setTypes(wrapper(), types);
    const QByteArray before = fileBytes();

    wrapper().convertCategoriesAndTypeUID();
    EXPECT_TRUE(entryWithUID(typeList(), QStringLiteral("0000000000000011")));
    EXPECT_EQ(entryWithUID(typeList(), QStringLiteral("0000000000000011"))->value(kItemName).toString(),
        QStringLiteral("Insurance"));
    EXPECT_TRUE(entryWithUID(typeList(), QStringLiteral("0000000000000016")));
    EXPECT_TRUE(entryWithUID(categoryList(), QStringLiteral("0000000000000051")));
    EXPECT_TRUE(entryWithUID(categoryList(), QStringLiteral("0000000000000052")));
    EXPECT_EQ(item(0).value(kRecordTypeUID).toString(), QStringLiteral("0000000000000011"));
    EXPECT_EQ(item(0).value(kRecordCategoryUID).toString(), QStringLiteral("0000000000000051"));
    EXPECT_EQ(item(1).value(kRecordTypeUID).toString(), QStringLiteral("0000000000000016"));
    EXPECT_EQ(item(1).value(kRecordCategoryUID).toString(), QStringLiteral("0000000000000052"));
    EXPECT_EQ(item(2).value(kRecordTypeUID).toString(), kUnfiledUIDText);
    // Nothing is stored: the file and, after a reload, the lists keep the desktop numbering.
    EXPECT_EQ(fileBytes(), before);
    wrapper().reloadData();
    EXPECT_EQ(item(0).value(kRecordTypeUID).toString(), kInsuranceUID);
}
