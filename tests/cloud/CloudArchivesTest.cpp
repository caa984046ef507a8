#include "CloudArchiveFixture.h"

#include "facade/StoredItemKeys.h"
#include "model/ArchiveNameChecks.h"

#include <QtEndian>

#include <zlib.h>

#include <gtest/gtest.h>

namespace {

using CloudArchives::Applied;

TEST(CloudArchiveNames, OnlyDecimalNumbersWithin32BitsNameServiceFiles)
{
    const struct {
        const char* name;
        std::optional<quint32> number;
    } cases[] = {{"0", 0u}, {"255", 255u}, {"4294967295", 4294967295u}, {"0000000007", 7u},
        {"4294967296", std::nullopt}, {"99999999999", std::nullopt}, {"", std::nullopt}, {"12abc", std::nullopt},
        {"-1", std::nullopt}, {"+1", std::nullopt}, {" 1", std::nullopt}, {"1.png", std::nullopt},
        {"١٢", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(ArchiveNameChecks::decimalEntryNumber(QString::fromUtf8(c.name)), c.number) << c.name;
    EXPECT_TRUE(CloudArchives::isServiceEntryName("definition.json"));
    EXPECT_FALSE(CloudArchives::isServiceEntryName("123/"));
    EXPECT_FALSE(CloudArchives::isServiceEntryName("Definition.json"));
}

class CloudAttachmentArchiveTest : public CloudArchiveFixture {
protected:
    static QVariantMap flagged(quint32 id, const QString& key, const QString& name)
    {
        QVariantMap record{{"RecordUniqueID", id}, {"timestamp", 1700000123.75}};
        if (!key.isEmpty())
            record.insert("Attachment", QVariantMap{{"Passkey", key}, {"AttacmentName", name}});
        return record;
    }
    QString uploadArchive() { return CloudWorkFolders::archivePath(CloudWorkFolders::attachmentuploadingPath()); }
};

TEST_F(CloudAttachmentArchiveTest, TheUploadArchiveHoldsTheFileByDecimalIdAndOneRow)
{
    const QByteArray stored("enciphered bytes of record 255");
    ASSERT_TRUE(writeFile(facade().completePathToAttachmentsWithRecordUID("ff"), stored));
    const QString key = QStringLiteral("abcdefghijABCDEFGHIJ");
    ASSERT_TRUE(CloudArchives::saveAttachemntToSendToServer(
        facade(), {flagged(255, key, "scan.pdf"), flagged(256, QString(), QString())}, kPassword));

    EXPECT_EQ(ziptest::entryNames(uploadArchive()), (QStringList{"255", "definition.json"}));
    const QString look = unpackForLook(uploadArchive());
    EXPECT_EQ(readFile(QDir(look).filePath("255")), stored);
    const QVariantMap definition = CloudJson::read(readFile(QDir(look).filePath("definition.json"))).toMap();
    EXPECT_EQ(definition.value("def").toStringList(), CloudArchives::kAttachmentColumns);
    const QVariantList rows = definition.value("data").toList();
    ASSERT_EQ(rows.size(), 1);
    const QVariantList row = rows[0].toList();
    ASSERT_EQ(row.size(), 4);
    EXPECT_EQ(CloudCells::readNumber(row[0].toString()), 255);
    EXPECT_EQ(CloudCells::readEnciphered(row[1].toString(), kPassword), key);
    EXPECT_EQ(CloudCells::readEnciphered(row[2].toString(), kPassword), "scan.pdf");
    EXPECT_EQ(CloudCells::readPlain(row[3].toString()), "1700000123");
    // Nothing of the work folder stays behind to travel again.
    EXPECT_FALSE(QFileInfo::exists(CloudWorkFolders::attachmentuploadingPath()));
}

TEST_F(CloudAttachmentArchiveTest, WithoutAnAttachmentToSendTheOldArchiveGoesAndNoneIsMade)
{
    for (const QVariantList& records : {QVariantList{}, QVariantList{flagged(256, QString(), QString())}}) {
        ASSERT_TRUE(writeFile(uploadArchive(), "an archive of an earlier pass"));
        EXPECT_FALSE(CloudArchives::saveAttachemntToSendToServer(facade(), records, kPassword));
        EXPECT_FALSE(QFileInfo::exists(uploadArchive()));
    }
}

TEST_F(CloudAttachmentArchiveTest, ARecordWhoseFileIsMissingOrEmptyIsLeftOutAndTheOthersKept)
{
    ASSERT_TRUE(writeFile(facade().completePathToAttachmentsWithRecordUID("ff"), "bytes"));
    ASSERT_TRUE(writeFile(facade().completePathToAttachmentsWithRecordUID("101"), QByteArray()));
    ASSERT_TRUE(CloudArchives::saveAttachemntToSendToServer(facade(),
        {flagged(4096, "k1", "gone.txt"), flagged(255, "k2", "here.txt"), flagged(257, "k3", "empty.txt")}, kPassword));
    EXPECT_EQ(ziptest::entryNames(uploadArchive()), (QStringList{"255", "definition.json"}));
    const QVariantList rows = rowsIn(unpackForLook(uploadArchive()));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(CloudCells::readNumber(rows[0].toList().value(0).toString()), 255);
}

// The files go into the archive straight from the attachment folder, which keeps them: in the order of their entry
// names, each id once with the first record's row.
TEST_F(CloudAttachmentArchiveTest, FilesGoInByNameOnceEachAndStayInTheAttachmentFolder)
{
    const QList<quint32> ids{4096, 255, 16, 255};
    for (const quint32 id : ids)
        ASSERT_TRUE(writeFile(facade().completePathToAttachmentsWithRecordUID(QString::number(id, 16)),
            QByteArray("bytes of ") + QByteArray::number(id)));
    QVariantList records;
    for (qsizetype i = 0; i < ids.size(); ++i)
        records.append(flagged(ids[i], QStringLiteral("key%1").arg(i), QStringLiteral("file%1.txt").arg(i)));
    ASSERT_TRUE(CloudArchives::saveAttachemntToSendToServer(facade(), records, kPassword));

    EXPECT_EQ(ziptest::entryNames(uploadArchive()), (QStringList{"16", "255", "4096", "definition.json"}));
    const QString look = unpackForLook(uploadArchive());
    QStringList sent;
    for (const QVariant& row : rowsIn(look)) {
        const QVariantList cells = row.toList();
        sent << QStringLiteral("%1 %2")
                    .arg(CloudCells::readNumber(cells.value(0).toString()))
                    .arg(CloudCells::readEnciphered(cells.value(2).toString(), kPassword));
        const QString entry = CloudCells::readPlain(cells.value(0).toString());
        EXPECT_EQ(readFile(QDir(look).filePath(entry)), QByteArray("bytes of ") + entry.toLatin1());
    }
    EXPECT_EQ(sent, (QStringList{"4096 file0.txt", "255 file1.txt", "16 file2.txt"}));
    for (const quint32 id : ids)
        EXPECT_EQ(readFile(facade().completePathToAttachmentsWithRecordUID(QString::number(id, 16))),
            QByteArray("bytes of ") + QByteArray::number(id));
}

// Record 0 carries a plain attachment; its enciphered file and key are what the service would send for another.
class CloudAttachmentDownloadTest : public CloudAttachmentArchiveTest {
protected:
    void SetUp() override
    {
        CloudAttachmentArchiveTest::SetUp();
        const QString plain = homePath("plain.txt");
        ASSERT_TRUE(writeFile(plain, kPlainText));
        ASSERT_TRUE(facade().addAttachment(plain, 0));
        ASSERT_EQ(facade().saveToDataBase(), FacadeResult::Success);
        enciphered = readFile(facade().completePathToAttachment(0));
        key = facade().attachmentPaassKey(0);
        ASSERT_FALSE(enciphered.isEmpty());
        ASSERT_FALSE(key.isEmpty());
        target = recordID(1);
    }

    QVariantList row(quint32 id, const QString& name = QStringLiteral("note.txt")) const
    {
        return {
            CloudCells::number(id), CloudCells::enciphered(key, kPassword), CloudCells::enciphered(name, kPassword)};
    }

    // Whole cipher blocks: the file cipher fills a last partial block with zeros.
    static inline const QByteArray kPlainText = QByteArray("attachment").repeated(8);
    QByteArray enciphered;
    QString key;
    quint32 target = 0;
};

TEST_F(CloudAttachmentDownloadTest, RowsAreInstalledIntoTheRecordsFoundByIdAndTheFolderEmptied)
{
    const QByteArray id = QByteArray::number(target);
    ASSERT_TRUE(writeArchive(attachmentArchive(),
        {ziptest::file(id, enciphered), ziptest::file("424242", enciphered), ziptest::file("77", enciphered),
            definition({row(target), row(424242), QVariantList{row(77).mid(0, 2)}, "not a row", row(77).mid(0, 1)})}));
    ziptest::saveFuzzSeed(attachmentArchive(), "attachments", "cloud_archive");
    const Applied applied = CloudArchives::applyDownloadedAttachments(facade(), kPassword);
    EXPECT_TRUE(applied.unpacked);
    EXPECT_EQ(applied.installed, 1);

    const std::uint32_t index = facade().seacrchIndexFroRecordWithDuid(target);
    EXPECT_EQ(facade().attachmentName(index), "note.txt");
    EXPECT_EQ(facade().attachmentPaassKey(index), key);
    const QString out = homePath("out.txt");
    ASSERT_TRUE(facade().downloadAttachmentof(index, out));
    EXPECT_EQ(readFile(out), kPlainText);
    EXPECT_FALSE(QFileInfo::exists(CloudWorkFolders::attachmentDownlodingPath()));
    EXPECT_FALSE(QFileInfo::exists(attachmentArchive()));
}

TEST_F(CloudAttachmentDownloadTest, WithoutDefinitionOrFileNothingIsInstalled)
{
    const QByteArray id = QByteArray::number(target);
    const std::vector<std::vector<ziptest::Entry>> archives = {
        {ziptest::file(id, enciphered)}, // no definition
        {definition({row(target)})}, // no file
        {ziptest::file(id, QByteArray()), definition({row(target)})}, // an empty file
    };
    for (const auto& entries : archives) {
        ASSERT_TRUE(writeArchive(attachmentArchive(), entries));
        const Applied applied = CloudArchives::applyDownloadedAttachments(facade(), kPassword);
        EXPECT_TRUE(applied.unpacked);
        EXPECT_EQ(applied.installed, 0);
        EXPECT_TRUE(facade().attachmentName(facade().seacrchIndexFroRecordWithDuid(target)).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(CloudWorkFolders::attachmentDownlodingPath()));
    }
    EXPECT_FALSE(CloudArchives::applyDownloadedAttachments(facade(), kPassword).unpacked) << "no archive at all";
}

// Each downloaded file finds its record through the index of ids: installing the files of the last records of a long
// list reads the list about once, where a walk for each file would read it once per file.
TEST_F(CloudAttachmentDownloadTest, InstallingManyFilesReadsTheRecordListOnceNotOncePerFile)
{
    constexpr int kRecords = 150;
    constexpr int kFiles = 8;
    for (auto i = facade().numberOfRecords(); i < kRecords; ++i) {
        QVariantMap record{{kRecordTypeUID, GuiFixture::kWebLoginsUID}, {kRecordCategoryUID, GuiFixture::kBusinessUID},
            {kRecordNote, QString()}};
        for (int field = 0; field < kFieldCount; ++field)
            record.insert(fieldKey(field), QString());
        record.insert(fieldKey(0), QStringLiteral("Record %1").arg(i));
        ASSERT_EQ(facade().addNewItem(record), FacadeResult::Success);
    }
    std::vector<ziptest::Entry> entries;
    QVariantList rows;
    QList<quint32> targets;
    for (int i = kRecords - kFiles; i < kRecords; ++i) {
        targets.append(recordID(i));
        entries.push_back(ziptest::file(QByteArray::number(targets.last()), enciphered));
        rows.append(QVariant(row(targets.last(), QStringLiteral("file %1.txt").arg(i))));
    }
    entries.push_back(definition(rows));
    ASSERT_TRUE(writeArchive(attachmentArchive(), entries));

    const std::uint64_t before = facade().recordsReadOneByOne();
    EXPECT_EQ(CloudArchives::applyDownloadedAttachments(facade(), kPassword).installed, kFiles);
    EXPECT_LE(facade().recordsReadOneByOne() - before, std::uint64_t(kRecords + 10 * kFiles));

    for (int i = 0; i < kFiles; ++i) {
        const std::uint32_t index = facade().seacrchIndexFroRecordWithDuid(targets[i]);
        EXPECT_EQ(facade().attachmentName(index), QStringLiteral("file %1.txt").arg(kRecords - kFiles + i));
        const QString out = homePath(QStringLiteral("out-%1.txt").arg(i));
        ASSERT_TRUE(facade().downloadAttachmentof(index, out));
        EXPECT_EQ(readFile(out), kPlainText);
    }
}

// A PNG whose header claims the size; its pixel data is missing.
QByteArray claimedPng(quint32 width, quint32 height)
{
    QByteArray ihdr("IHDR");
    char size[8];
    qToBigEndian(width, size);
    qToBigEndian(height, size + 4);
    ihdr.append(size, 8);
    ihdr.append("\x08\x06\x00\x00\x00", 5);
    char crc[4];
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(ihdr.constData()), uInt(ihdr.size()))), crc);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png.append("\x00\x00\x00\x0d", 4);
    png.append(ihdr);
    png.append(crc, 4);
    return png;
}

class CloudIconArchiveTest : public CloudArchiveFixture {
protected:
    QString syncFolder() { return facade().pathToCustomCloudSyncIconFolder(); }
    QString uploadArchive() { return CloudWorkFolders::archivePath(CloudWorkFolders::customIconsuploadingPath()); }
};

TEST_F(CloudIconArchiveTest, TheUploadArchiveTakesNumberedPngFilesOnly)
{
    for (const char* name : {"10001.png", "abc.png", "0.png", "7.PNG", "10002.png.bak"})
        ASSERT_TRUE(writeFile(QDir(syncFolder()).filePath(name), pngBytes()));
    ASSERT_TRUE(CloudArchives::updateTheCustomIconFolderPath(syncFolder()));
    EXPECT_EQ(ziptest::entryNames(uploadArchive()), (QStringList{"10001", "7", "definition.json"}));
    const QVariantList rows = rowsIn(unpackForLook(uploadArchive()));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(CloudCells::readPlain(rows[0].toList().value(0).toString()), "10001");
    EXPECT_EQ(CloudCells::readPlain(rows[1].toList().value(0).toString()), "7");

    // Emptied, the folder gives an archive without a definition.
    QDir(syncFolder()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(syncFolder()));
    ASSERT_TRUE(CloudArchives::updateTheCustomIconFolderPath(syncFolder()));
    EXPECT_FALSE(ziptest::entryNames(uploadArchive()).contains("definition.json"));
    EXPECT_FALSE(ziptest::entryNames(uploadArchive()).contains("10001"));
}

TEST_F(CloudIconArchiveTest, DownloadedIconsAreStoredByTheirNumberWhenTheyDecode)
{
    const auto cell = [](const char* text) {
        return QVariant(QVariantList{CloudCells::plain(QString::fromUtf8(text))});
    };
    ASSERT_TRUE(writeArchive(iconArchive(),
        {ziptest::file("10001", pngBytes()), ziptest::file("10002", "not a picture"),
            ziptest::file("10003", claimedPng(20000, 20000)), ziptest::file("1", pngBytes()),
            ziptest::file("0", pngBytes()),
            definition({cell("10001"), cell("10002"), cell("10003"), cell("10001.png"), cell("0"), cell("../1"),
                cell("1"), QVariant(QVariantList{}), QVariant(7)})}));
    ziptest::saveFuzzSeed(iconArchive(), "icons", "cloud_archive");
    const Applied applied = CloudArchives::applyDownloadedIcons(facade());
    EXPECT_TRUE(applied.unpacked);
    EXPECT_EQ(applied.installed, 1);
    EXPECT_TRUE(facade().getCustomIcon(10001).has_value());
    EXPECT_EQ(QDir(facade().pathToCustomIconFolder()).entryList(QDir::Files), QStringList{"10001.png"});
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(CloudWorkFolders::customIconsDownloadPath()).path()));
}

TEST_F(CloudIconArchiveTest, TheUploadAnswerDeletesOnlyAcceptedIconsInsideTheSyncFolder)
{
    for (const char* name : {"10001.png", "10002.png", "7.png", "6.png"})
        ASSERT_TRUE(writeFile(QDir(syncFolder()).filePath(name), pngBytes()));
    const QString canary = QFileInfo(syncFolder()).dir().filePath("x.png");
    ASSERT_TRUE(writeFile(canary, "canary"));
    const QVariant answer = CloudJson::read(R"({"icon": [["10001",1],["10002",3],["../x",1],["7.png",2],[null,6],
        [6],"6",[-6,1],[0,1]]})");
    EXPECT_EQ(CloudArchives::removeAcceptedIcons(answer, syncFolder()), 1);
    EXPECT_EQ(QDir(syncFolder()).entryList(QDir::Files), (QStringList{"10002.png", "6.png", "7.png"}));
    EXPECT_EQ(readFile(canary), "canary");
}

TEST_F(CloudIconArchiveTest, IconsAreCopiedForUploadByNumber)
{
    const QString icons = facade().iconsFolder();
    for (const char* name : {"10001.png", "10002.PNG", "abc.png", "0.png", "10003.gif"})
        ASSERT_TRUE(writeFile(QDir(icons).filePath(name), pngBytes()));
    EXPECT_EQ(CloudArchives::copyAllCustomIconToCustomSyncIconFolder(icons, syncFolder()), 2);
    EXPECT_EQ(QDir(syncFolder()).entryList(QDir::Files), (QStringList{"10001.png", "10002.PNG"}));

    // One icon again, replacing the copy waiting there.
    ASSERT_TRUE(writeFile(QDir(icons).filePath("10001.png"), pngBytes(Qt::blue)));
    EXPECT_TRUE(CloudArchives::copyIconForUpload(icons, 10001, syncFolder()));
    EXPECT_EQ(readFile(QDir(syncFolder()).filePath("10001.png")), pngBytes(Qt::blue));
    EXPECT_FALSE(CloudArchives::copyIconForUpload(icons, 10009, syncFolder()));
    EXPECT_FALSE(CloudArchives::copyIconForUpload(icons, 0, syncFolder()));
}

// Archives the service may not send, each tried on both installers: every one is refused whole, nothing is installed
// and nothing beside the work folder changes.
struct HostileArchive {
    const char* name;
    std::function<std::vector<ziptest::Entry>()> extra;
};

std::vector<ziptest::Entry> hostileManyEntries()
{
    std::vector<ziptest::Entry> entries;
    for (int i = 0; i < 10000; ++i)
        entries.push_back(ziptest::file(QByteArray::number(100000 + i), "x"));
    return entries;
}

const HostileArchive kHostileArchives[] = {
    {"climbing", [] { return std::vector<ziptest::Entry>{ziptest::file("../x", "x")}; }},
    {"climbing_inside", [] { return std::vector<ziptest::Entry>{ziptest::file("a/../../x", "x")}; }},
    {"absolute", [] { return std::vector<ziptest::Entry>{ziptest::file("/etc/x", "x")}; }},
    {"backslashes", [] { return std::vector<ziptest::Entry>{ziptest::file("x\\..\\y", "x")}; }},
    {"link", [] { return std::vector<ziptest::Entry>{ziptest::link("12", "/etc/passwd")}; }},
    {"not_a_number", [] { return std::vector<ziptest::Entry>{ziptest::file("12abc", "x")}; }},
    {"beyond_32_bits", [] { return std::vector<ziptest::Entry>{ziptest::file("99999999999", "x")}; }},
    {"folder",
        [] {
            ziptest::Entry folder = ziptest::file("123/", QByteArray());
            folder.mode = S_IFDIR | 0755;
            return std::vector<ziptest::Entry>{folder};
        }},
    {"inflating_past_the_cap",
        [] { return std::vector<ziptest::Entry>{ziptest::file("55", QByteArray(64 * 1024, 'z'))}; }},
    {"ten_thousand_entries", hostileManyEntries},
};

class CloudHostileArchiveTest : public CloudArchiveFixture,
                                public ::testing::WithParamInterface<std::tuple<HostileArchive, bool>> { };

TEST_P(CloudHostileArchiveTest, IsRefusedWholeAndInstallsNothing)
{
    const auto& [hostile, icons] = GetParam();
    const QString archive = icons ? iconArchive() : attachmentArchive();
    const QString folder =
        icons ? CloudWorkFolders::customIconsDownloadPath() : CloudWorkFolders::attachmentDownlodingPath();
    // Beside the whole work folder ("CustomIconsDownLoad" for icons).
    const QString workFolder = icons ? QFileInfo(folder).path() : folder;
    const QString canary = QDir(QFileInfo(workFolder).path()).filePath("x");
    ASSERT_TRUE(writeFile(canary, "canary"));

    // Beside the hostile entry, one the installer would take.
    const quint32 target = recordID(1);
    const QByteArray good = icons ? QByteArray("10001") : QByteArray::number(target);
    std::vector<ziptest::Entry> entries{ziptest::file(good, icons ? pngBytes() : QByteArray("enciphered")),
        definition({QVariantList{CloudCells::plain(QString::fromLatin1(good)), CloudCells::enciphered("k", kPassword),
            CloudCells::enciphered("n", kPassword)}})};
    for (ziptest::Entry& entry : hostile.extra())
        entries.push_back(std::move(entry));
    ASSERT_TRUE(writeArchive(archive, entries));
    ziptest::saveFuzzSeed(archive, std::string("hostile_") + hostile.name, "cloud_archive");

    const ZipArchive::Limits limits = CloudArchives::downloadLimits(32 * 1024, 1024 * 1024);
    const Applied applied = icons ? CloudArchives::applyDownloadedIcons(facade(), limits)
                                  : CloudArchives::applyDownloadedAttachments(facade(), kPassword, limits);
    EXPECT_FALSE(applied.unpacked);
    EXPECT_EQ(applied.installed, 0);
    if (icons)
        EXPECT_FALSE(QFileInfo::exists(QDir(facade().pathToCustomIconFolder()).filePath("10001.png")));
    else
        EXPECT_TRUE(facade().attachmentName(facade().seacrchIndexFroRecordWithDuid(target)).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(archive));
    EXPECT_EQ(readFile(canary), "canary");
    EXPECT_FALSE(QFileInfo::exists(QDir(QFileInfo(workFolder).path()).filePath("y")));
}

INSTANTIATE_TEST_SUITE_P(Archives, CloudHostileArchiveTest,
    ::testing::Combine(::testing::ValuesIn(kHostileArchives), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<HostileArchive, bool>>& testCase) {
        return std::string(std::get<0>(testCase.param).name)
            + (std::get<1>(testCase.param) ? "_icons" : "_attachments");
    });

} // namespace
