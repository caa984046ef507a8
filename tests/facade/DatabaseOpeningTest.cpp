#include "DatabaseFacadeFixture.h"

#include "facade/CloudHooks.h"
#include "facade/ExchangeHooks.h"
#include "model/LocalizedNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using dbimage::Category;
using dbimage::Image;
using dbimage::Item;
using dbimage::Record;
using dbimage::Type;

const char* const kBusinessUID = "00000000000000A1";
const char* const kLoginUID = "00000000000000B2";

Item business()
{
    Item item = Category("Business");
    item.uid = uidBytes(kBusinessUID);
    return item;
}

Item login()
{
    Item item = Type("Login", {"User", "", "Password", "", "", "", "", "", "", "stored label 10"});
    item.uid = uidBytes(kLoginUID);
    item.fieldMask = 0x202;
    item.iconNumber = 7;
    return item;
}

Item record(
    std::uint32_t number, const std::string& field1, std::uint8_t attributes = 0, std::uint8_t kind = kDBKindRecord)
{
    Item item = Record(number, {field1});
    item.kind = kind;
    item.attributes = attributes;
    item.typeUID = uidBytes(kLoginUID);
    item.categoryUID = uidBytes(kBusinessUID);
    item.uid[7] = static_cast<std::uint8_t>(number);
    return item;
}

QStringList names(const QVariantList& list)
{
    QStringList result;
    for (const QVariant& entry : list)
        result.append(entry.toMap().value(kItemName).toString());
    return result;
}

class DatabaseOpeningTest : public DatabaseFacadeFixture {
protected:
    // Each record's table position leads to the stored record of the same number.
    void expectListsInStep()
    {
        const QVariantList items = Access::items(wrapper());
        const std::vector<std::uint16_t> positions = Access::positions(wrapper());
        ASSERT_EQ(std::size_t(items.size()), positions.size());
        EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
        for (qsizetype k = 0; k < items.size(); ++k) {
            const DBRecord* stored = Access::storedRecordAtIndex(wrapper(), k);
            ASSERT_NE(stored, nullptr) << "item index " << k;
            EXPECT_EQ(+stored->recordNumber, items.at(k).toMap().value(kRecordUniqueID).toUInt()) << "item index " << k;
        }
    }
};

class RecordingImporter : public QRFImportHook {
public:
    void importQRFFile(TessarinDataBaseWrapper&, const QString& path, const QString& password) override
    {
        imported.append(path);
        passwords.append(password);
    }
    QStringList imported;
    QStringList passwords;
};

class FixedSyncTime : public CloudServiceHooks {
public:
    explicit FixedSyncTime(std::int64_t time)
        : m_time(time)
    {
    }
    void uploadDataToTheCloud(TessarinDataBaseWrapper&) override { }
    void synchFavoriteRecord(const QVariantMap&) override { }
    void uploadCustomIconToTheCloudPathFromPath(const QString&, int) override { }
    void downloadSyncData() override { }
    std::int64_t getLastSyncTime() override { return m_time; }

private:
    std::int64_t m_time;
};

TEST_F(DatabaseOpeningTest, AMissingFileIsCreatedEmptyWithEmptyLists)
{
    ASSERT_FALSE(QFile::exists(databasePath()));
    TessarinDataBaseWrapper& facade = start();

    EXPECT_EQ(databaseBytes().size(), kDBFirstItemOffset);
    EXPECT_TRUE(logLines().contains("Database Not exists"));
    // Not even the Unfiled entries: the application adds the default set to a new database.
    EXPECT_TRUE(Access::categories(facade).isEmpty());
    EXPECT_TRUE(Access::types(facade).isEmpty());
    EXPECT_TRUE(Access::items(facade).isEmpty());
    EXPECT_FALSE(facade.hasPasswordDB());
}

TEST_F(DatabaseOpeningTest, ANewDatabaseTakesTheSampleRecordsOnceWhenAsked)
{
    RecordingImporter importer;
    ExchangeHooks::setQRFImportHook(&importer);
    TessarinDataBaseWrapper& facade = start();
    EXPECT_TRUE(importer.imported.isEmpty());

    facade.setMInstallSampleRecords(true);
    ASSERT_EQ(facade.addUser("Bob"), FacadeResult::Success);
    ASSERT_EQ(facade.setCurrentUser("<Standalone>Bob"), FacadeResult::Success);
    EXPECT_EQ(importer.imported, QStringList{":/samples/Sample-2010.qrf/Sample-2010.qrf"});
    EXPECT_TRUE(importer.passwords.first().isEmpty());
    EXPECT_FALSE(facade.mInstallSampleRecords());

    // An existing file never takes them.
    facade.setMInstallSampleRecords(true);
    ASSERT_EQ(facade.setCurrentUser("Stand alone"), FacadeResult::Success);
    EXPECT_EQ(importer.imported.size(), 1);
    ExchangeHooks::setQRFImportHook(nullptr);
}

TEST_F(DatabaseOpeningTest, AProtectedFileShowsNothingUntilTheRightPasswordAndNoPasswordIsLogged)
{
    writeDatabase({business(), login(), record(1, "alpha"), record(2, "beta")});
    ASSERT_EQ(start().storePassword("s3cret pass"), FacadeResult::Success);
    EXPECT_TRUE(m_poster.posted.contains("DefaultUserChanged"));

    TessarinDataBaseWrapper& facade = start();
    EXPECT_TRUE(facade.hasPasswordDB());
    EXPECT_TRUE(facade.hasPasswordDB(databasePath()));
    EXPECT_TRUE(Access::categories(facade).isEmpty());
    EXPECT_TRUE(Access::types(facade).isEmpty());
    EXPECT_TRUE(Access::items(facade).isEmpty());

    EXPECT_FALSE(facade.decryptWrapperWithPassword("wrong"));
    EXPECT_TRUE(Access::categories(facade).isEmpty());
    EXPECT_TRUE(Access::items(facade).isEmpty());
    // Without the key nothing can be written into it either.
    QVariantMap record = recordDictionary({"written while locked"});
    EXPECT_EQ(Access::createNewDBRecord(facade, record, nullptr), nullptr);

    ASSERT_TRUE(facade.decryptWrapperWithPassword("s3cret pass"));
    EXPECT_EQ(names(Access::categories(facade)), (QStringList{"Business", LocalizedNames::unfiled()}));
    EXPECT_EQ(Access::categories(facade).last().toMap().value(kItemUID).toString(), kUnfiledUIDText);
    EXPECT_EQ(names(Access::types(facade)), (QStringList{"Login", LocalizedNames::unfiled()}));
    EXPECT_EQ(Access::types(facade).last().toMap().value(kItemUID).toString(), kUnfiledUIDText);
    EXPECT_EQ(firstFields(), (QStringList{"alpha", "beta"}));

    for (const QString& line : logLines())
        EXPECT_FALSE(line.contains("s3cret")) << qPrintable(line);
}

TEST_F(DatabaseOpeningTest, AFileThatCannotBeLoadedShowsNothingAndIsNeverWritten)
{
    Item broken = record(1, "alpha");
    broken.bodyLengthOverride = 5000;
    writeDatabase({business(), broken});
    const dbimage::Bytes before = databaseBytes();

    TessarinDataBaseWrapper& facade = start();
    EXPECT_TRUE(Access::categories(facade).isEmpty());
    EXPECT_TRUE(Access::items(facade).isEmpty());
    EXPECT_TRUE(logLines().filter("reloadDataFromDB : LoadDatabase Error").size() == 1);

    // Whatever the facade is asked to change, nothing reaches the file.
    EXPECT_EQ(facade.addNewItem(recordDictionary({"new"})), FacadeResult::BadInput);
    EXPECT_EQ(facade.saveToDataBase(), FacadeResult::Success) << "a file that was never loaded has nothing to write";
    facade.reloadData();
    EXPECT_TRUE(Access::items(facade).isEmpty());
    start();
    EXPECT_EQ(databaseBytes(), before);
}

TEST_F(DatabaseOpeningTest, RecordListAndTablePositionsStayInStep)
{
    Item localOnly = record(14, "delta", kDBAttrLocalOnly, kDBKindLocalOnlyRecord);
    writeDatabase({business(), login(), record(11, "alpha"), record(12, "gone", kDBAttrDeletedAndEdited),
        record(13, "gamma"), localOnly});
    TessarinDataBaseWrapper& facade = start();
    EXPECT_EQ(firstFields(), (QStringList{"alpha", "gamma", "delta"}));
    EXPECT_EQ(Access::positions(facade), (std::vector<std::uint16_t>{2, 4, 5}));
    expectListsInStep();

    ASSERT_EQ(Access::addRecord(facade, recordDictionary({"epsilon"}, {}, kLoginUID, kBusinessUID)), 3);
    EXPECT_EQ(Access::positions(facade).back(), 6);
    expectListsInStep();

    ASSERT_EQ(facade.removeItemAtIndex(1, false), FacadeResult::Success);
    EXPECT_EQ(firstFields(), (QStringList{"alpha", "delta", "epsilon"}));
    EXPECT_EQ(Access::positions(facade), (std::vector<std::uint16_t>{2, 5, 6}));
    expectListsInStep();

    QVariantMap zeta = recordDictionary({"zeta"}, {}, kLoginUID, kBusinessUID);
    ASSERT_EQ(facade.replaceItem(zeta, 2, false), FacadeResult::Success);
    expectListsInStep();

    facade.reloadRecordsFromDB();
    EXPECT_EQ(firstFields(), (QStringList{"alpha", "delta", "zeta"}));
    expectListsInStep();

    ASSERT_EQ(facade.saveToDataBase(), FacadeResult::Success);
    start();
    EXPECT_EQ(firstFields(), (QStringList{"alpha", "delta", "zeta"}));
    expectListsInStep();
}

TEST_F(DatabaseOpeningTest, ALargeDatabaseReadsAsEachRecordReadAlone)
{
    // Large enough for the records to be read by several threads.
    Image image;
    image.items = {business(), login()};
    for (std::uint32_t n = 1; n <= 2500; ++n) {
        Item item = Record(n % 997 == 0 ? 0 : n,
            {"r" + std::to_string(n), "", "", "", "", "", "", "", "", "", "line\rline", n % 13 == 0 ? "file.bin" : "",
                "Key"});
        if (n % 7 == 0) {
            for (const char* label : {"", "Own", "", "", "", "", "", "", "", ""})
                item.strings.push_back(label);
        }
        item.uid = uidBytes("0000000000000000");
        item.uid[6] = static_cast<std::uint8_t>(n >> 8);
        item.uid[7] = static_cast<std::uint8_t>(n);
        item.typeUID = uidBytes(n % 3 == 0 ? "00000000000000FF" : kLoginUID);
        item.categoryUID = uidBytes(kBusinessUID);
        item.fieldMask = static_cast<std::uint16_t>(n % 4);
        item.viewCounter = static_cast<std::uint16_t>(n % 11);
        image.items.push_back(item);
    }
    writeDatabase(image);
    TessarinDataBaseWrapper& facade = start();
    const QVariantList items = Access::items(facade);
    ASSERT_EQ(items.size(), 2500);
    expectListsInStep();
    for (qsizetype k = 0; k < items.size(); ++k) {
        QVariantMap alone = Access::readRecord(facade, Access::storedRecordAtIndex(facade, k));
        const QVariantMap listed = items.at(k).toMap();
        if (listed.contains(kKeyAttachment))
            alone.insert(kKeyAttachment, listed.value(kKeyAttachment));
        ASSERT_EQ(alone, listed) << "item index " << k;
        EXPECT_NE(listed.value(kRecordUniqueID).toUInt(), 0u);
    }
    EXPECT_EQ(Access::mostViewed(facade).size(), 10);
}

TEST_F(DatabaseOpeningTest, DeletedAndEditedListsNameRecordsOfKindZeroOnly)
{
    writeDatabase({record(21, "edited", kDBAttrEdited), record(22, "deleted", kDBAttrDeletedAndEdited),
        record(23, "plain"), record(24, "local", kDBAttrEdited | kDBAttrLocalOnly, kDBKindLocalOnlyRecord),
        record(25, "deleted only", kDBAttrDeleted)});
    TessarinDataBaseWrapper& facade = start();
    EXPECT_EQ(facade.readAllDeletedRecordsFromDB(), (QVariantList{22u, 25u}));
    EXPECT_EQ(facade.readAllEditedRecordsFromDB(), (QVariantList{21u}));
}

TEST_F(DatabaseOpeningTest, ARecordNumberOfZeroIsReplacedOnceAndForAll)
{
    writeDatabase({record(0, "numberless"), record(5, "five")});
    const dbimage::Bytes before = databaseBytes();
    TessarinDataBaseWrapper& facade = start();
    const unsigned number = Access::items(facade).first().toMap().value(kRecordUniqueID).toUInt();
    EXPECT_NE(number, 0u);
    EXPECT_EQ(Access::items(facade).last().toMap().value(kRecordUniqueID).toUInt(), 5u);

    ASSERT_EQ(facade.saveToDataBase(), FacadeResult::Success);
    EXPECT_NE(databaseBytes(), before);
    start();
    EXPECT_EQ(Access::items(wrapper()).first().toMap().value(kRecordUniqueID).toUInt(), number);
}

TEST_F(DatabaseOpeningTest, RecordsWithAttachmentsCarryTheirInfo)
{
    const auto attached = [](std::uint32_t number, const std::string& name, const std::string& key) {
        Item item = Record(number, {"f1", "", "", "", "", "", "", "", "", "", "note", name, key});
        item.uid[7] = static_cast<std::uint8_t>(number);
        return item;
    };
    writeDatabase({attached(0x1234, "report.pdf", "PassKey123"), attached(0x99, "nokey.txt", ""),
        attached(0x77, "missing.bin", "Key"), attached(0x55, "", "")});
    writeFile(QFileInfo(databasePath()).path() + "/Files/1234.tfa", QByteArray(40, 'x'));

    const QVariantList items = Access::items(start());
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items.at(0).toMap().value(kKeyAttachment).toMap(),
        (QVariantMap{
            {kAttachmentName, "report.pdf"}, {kAttachmentPasskey, "PassKey123"}, {kAttachmentSize, "40 bytes"}}));
    EXPECT_EQ(items.at(1).toMap().value(kKeyAttachment).toMap(), (QVariantMap{{kAttachmentName, "nokey.txt"}}));
    // A file that is not there is never passed off as an empty one.
    EXPECT_EQ(items.at(2).toMap().value(kKeyAttachment).toMap(),
        (QVariantMap{{kAttachmentName, "missing.bin"}, {kAttachmentPasskey, "Key"}, {kAttachmentFileMissing, true}}));
    EXPECT_FALSE(items.at(3).toMap().contains(kKeyAttachment));
}

TEST_F(DatabaseOpeningTest, TheLastTimestampIsTheNewestButNotPastTheLastSynchronisation)
{
    Item category = business();
    category.timestamp = 100;
    Item type = login();
    type.timestamp = 300;
    Item stored = record(1, "alpha");
    stored.timestamp = 200;
    writeDatabase({category, type, stored});
    TessarinDataBaseWrapper& facade = start();

    // No cloud client: no synchronisation has happened.
    EXPECT_EQ(facade.getLastTimestamp(), 0);
    FixedSyncTime earlier(250);
    CloudHooks::setCloudServiceHooks(&earlier);
    EXPECT_EQ(facade.getLastTimestamp(), 250);
    FixedSyncTime later(1000);
    CloudHooks::setCloudServiceHooks(&later);
    EXPECT_EQ(facade.getLastTimestamp(), 300);
    facade.cleanUPDS();
    EXPECT_EQ(facade.getLastTimestamp(), 0);
    CloudHooks::setCloudServiceHooks(nullptr);
}

TEST_F(DatabaseOpeningTest, NullMarkersAreLeftOut)
{
    const QVariantList array{1, QVariant(), "x", QVariant::fromValue(nullptr), QString(), 0};
    EXPECT_EQ(TessarinDataBaseWrapper::removedNullFromArray(array), (QVariantList{1, "x", QString(), 0}));
}

TEST_F(DatabaseOpeningTest, TheRecordListIsHandedOutAsACopy)
{
    writeDatabase({record(1, "alpha")});
    TessarinDataBaseWrapper& facade = start();
    QVariantList copy = facade.mItems();
    ASSERT_EQ(copy.size(), 1);
    QVariantMap changed = copy.first().toMap();
    changed.insert(fieldKey(0), "changed");
    copy[0] = changed;
    copy.append(QVariantMap());
    EXPECT_EQ(firstFields(), QStringList{"alpha"});
}

TEST_F(DatabaseOpeningTest, UnfiledEntries)
{
    TessarinDataBaseWrapper& facade = start();
    facade.addUnfiledCategory();
    facade.addUnfiledCategory();
    EXPECT_EQ(Access::categories(facade),
        (QVariantList{QVariantMap{{kItemUID, kUnfiledUIDText}, {kItemName, LocalizedNames::unfiled()}}}));
    facade.addUnfiledType();
    facade.addUnfiledType();
    EXPECT_EQ(Access::types(facade).size(), 2);

    const QVariantMap type = TessarinDataBaseWrapper::getUnfiledType();
    EXPECT_EQ(type.value(kItemUID).toString(), kUnfiledUIDText);
    EXPECT_EQ(type.value(kItemIconID).toInt(), 24);
    EXPECT_EQ(type.value("Field 3").toMap(), (QVariantMap{{kFieldName, "Field 3"}, {kFieldMask, false}}));
    EXPECT_EQ(type.value("Field 10").toMap(), (QVariantMap{{kFieldName, "Date Mod"}, {kFieldMask, false}}));
    EXPECT_EQ(type.size(), 13);
}

TEST_F(DatabaseOpeningTest, TheMostViewedListFollowsTheViewCounters)
{
    Image image;
    for (std::uint32_t n = 1; n <= 12; ++n) {
        Item item = record(n, "r" + std::to_string(n));
        item.viewCounter = static_cast<std::uint16_t>(n == 3 ? 0 : n);
        image.items.push_back(item);
    }
    writeDatabase(image);
    // Eleven viewed records compete for ten places: the least viewed (item index 0, one view) loses.
    EXPECT_EQ(Access::mostViewed(start()), (QVariantList{1, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

} // namespace
