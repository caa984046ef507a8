#include "ExchangeTestSupport.h"
#include "SQRFFixture.h"

#include "exchange/SQRFFormat.h"
#include "exchange/SQRFImporter.h"
#include "exchange/TSNFileCrypter.h"

#include "facade/StoredItemKeys.h"
#include "model/SettingsKeys.h"
#include "platform/Paths.h"
#include "support/ZipArchiveBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>

#include <functional>
#include <optional>

namespace {

using namespace sqrftest;

class SQRFReader : public SQRFFixture {
protected:
    QVariantMap rowTitled(const SQRFImporter& importer, const QString& title)
    {
        for (const QVariant& row : importer.records())
            if (row.toMap().value("f1").toString() == title)
                return row.toMap();
        ADD_FAILURE() << "no row " << title.toStdString();
        return {};
    }
};

TEST_F(SQRFReader, ReadsBackWhatTheWriterWrote)
{
    const QString archive = exportRecords(allRecords(), QStringLiteral("All.sqrf.zip"));
    SQRFImporter importer(&wrapper());
    ASSERT_TRUE(importer.readFileWithPath(archive));
    EXPECT_TRUE(importer.compareUser());
    // Nothing is deciphered before the password is checked.
    EXPECT_FALSE(importer.importSQRFFile());
    EXPECT_TRUE(importer.records().isEmpty());
    ASSERT_TRUE(importer.validatePassword(kPassword));
    ASSERT_TRUE(importer.importSQRFFile());
    EXPECT_EQ(importer.skippedCategoryRows() + importer.skippedTypeRows() + importer.skippedRecordRows(), 0);

    QMap<QString, QString> categories; // UID -> name
    for (const QVariant& category : importer.categories())
        categories.insert(category.toMap().value(kItemUID).toString(), category.toMap().value(kItemName).toString());
    EXPECT_EQ(categories, (QMap<QString, QString>{{homeUID(), "Home"}, {spareUID(), "Spare"}}));
    ASSERT_EQ(importer.types().size(), 1);
    const QVariantMap type = importer.types().first().toMap();
    EXPECT_EQ(type.value(kItemUID).toString(), loginUID());
    EXPECT_EQ(type.value(kItemIconID).toInt(), kTypeIcon);
    EXPECT_EQ(type.value(SQRFFormat::kTypeIsDeleted).toBool(), false);
    // Label 1 does not travel; label 2 comes with its mask bit.
    EXPECT_EQ(type.value(fieldKey(0)).toMap(), (QVariantMap{{kFieldName, QString("")}, {kFieldMask, false}}));
    EXPECT_EQ(type.value(fieldKey(1)).toMap(), (QVariantMap{{kFieldName, QString("Password")}, {kFieldMask, true}}));

    ASSERT_EQ(importer.records().size(), 6);
    EXPECT_EQ(rowTitled(importer, kFavourite).value("fav").toInt(), 1);
    EXPECT_EQ(rowTitled(importer, kLongNote).value("notes").toString(), QString(40000, u'n'));
    EXPECT_EQ(rowTitled(importer, kAccented).value("f2").toString(), QStringLiteral("pässwörd €"));
    const QVariantMap customised = rowTitled(importer, kCustomised);
    EXPECT_EQ(customised.value("isCustom").toInt(), 1);
    EXPECT_EQ(customised.value("customType").toMap().value("iid").toInt(), kOwnIcon);
    EXPECT_EQ(customised.value("customType").toMap().value("l2").toString(), QStringLiteral("Own 2"));

    EXPECT_EQ(importer.getAttachmentCount(), 1);
    EXPECT_EQ(importer.getIconCount(), 2);

    // The deciphered copy: the 9 bytes attached (the key tells the 7 that filled the last block), in a private folder
    // of its own.
    const QVariantMap attach = rowTitled(importer, kWithFile).value("attach").toMap();
    const QString copy = importer.downloadAttachment(attach);
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral("note.txt"));
    EXPECT_EQ(readBytes(copy), kNineBytes);
    EXPECT_TRUE(copy.startsWith(Paths::temporaryFolder() + "/"));
    EXPECT_EQ(QFileInfo(QFileInfo(copy).path()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    importer.removeDownloadedAttachment(copy);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(copy).path()));

    // The enciphered file goes into the attachment folder byte for byte.
    const QString aid = attach.value("aid").toString();
    ASSERT_TRUE(importer.copyNewAttachmentFrom(aid + ".tfa", QStringLiteral("abc.tfa")));
    EXPECT_EQ(readBytes(wrapper().pathToAttachment() + "/abc.tfa"),
        readBytes(wrapper().completePathToAttachmentsWithRecordUID(aid)));

    // An icon is stored under its new name, with a copy waiting for the cloud service.
    ASSERT_TRUE(importer.decryptAndSaveIcon(QString::number(kOwnIcon), QStringLiteral("10009.png")));
    const QString stored = wrapper().pathToCustomIconFolder() + "/10009.png";
    EXPECT_FALSE(QImage(stored).isNull());
    const QByteArray original = readBytes(wrapper().pathToCustomIconFolder() + "/10005.png");
    EXPECT_EQ(readBytes(stored).left(original.size()), original);
    EXPECT_EQ(readBytes(wrapper().pathToCustomCloudSyncIconFolder() + "/10009.png"), readBytes(stored));

    ASSERT_FALSE(importer.unpackedFolder().isEmpty());
    importer.closeArchive();
    EXPECT_TRUE(temporaryEntries().isEmpty()) << temporaryEntries().join(u' ').toStdString();
    EXPECT_FALSE(importer.hasKey());
}

TEST_F(SQRFReader, ForgetsTheUnpackedArchiveWhenTheNextIsReadAndWhenItEnds)
{
    const QString archive = exportRecords(recordsTitled({kFavourite}), QStringLiteral("One.sqrf.zip"));
    QString first;
    {
        SQRFImporter importer(&wrapper());
        ASSERT_TRUE(importer.readFileWithPath(archive));
        first = importer.unpackedFolder();
        ASSERT_TRUE(QFileInfo(first).isDir());
        ASSERT_TRUE(importer.validatePassword(kPassword));
        ASSERT_TRUE(importer.readFileWithPath(archive));
        EXPECT_FALSE(QFileInfo::exists(first));
        // A key belongs to the archive whose password was checked, not to the next one.
        EXPECT_FALSE(importer.hasKey());
        EXPECT_FALSE(importer.importSQRFFile());
        EXPECT_TRUE(QFileInfo(importer.unpackedFolder()).isDir());
    }
    EXPECT_TRUE(temporaryEntries().isEmpty()) << temporaryEntries().join(u' ').toStdString();
}

// --- Password and account ---

TEST_F(SQRFReader, AcceptsOnlyTheRightPasswordAndKeepsTheKeyOnAWrongOne)
{
    const QString archive = exportRecords(recordsTitled({kFavourite}), QStringLiteral("Pw.sqrf.zip"));
    SQRFImporter importer(&wrapper());
    ASSERT_TRUE(importer.readFileWithPath(archive));
    const DataFile data = readDataFile(readBytes(unpacked(archive) + "/data.sqrf"), kPassword);
    EXPECT_EQ(SQRFImporter::generateSHAString(kPassword, data.randomKey), importer.header().at(2));

    for (const QString& wrong : {QStringLiteral("pässword 1"), QString(), QStringLiteral("Pässword 1 ")})
        EXPECT_FALSE(importer.validatePassword(wrong)) << wrong.toStdString();
    EXPECT_FALSE(importer.hasKey());
    EXPECT_TRUE(importer.comparePassword(kPassword));
    EXPECT_FALSE(importer.validatePassword(QStringLiteral("wrong")));
    EXPECT_TRUE(importer.hasKey());
    ASSERT_TRUE(importer.importSQRFFile());
    EXPECT_EQ(importer.records().size(), 1);
}

struct AccountCase {
    const char* name;
    const char* atExport; // the "uuid" stored when the archive is written; null: none
    const char* atRead; // when it is read
    bool sameUser;
};

class SQRFAccount : public SQRFFixture, public ::testing::WithParamInterface<AccountCase> { };

TEST_P(SQRFAccount, MatchesOnlyANonEmptyIdentifier)
{
    const AccountCase& c = GetParam();
    const auto storeAccount = [this](const char* account) {
        if (account)
            store().setObject(QString::fromUtf8(account), SettingsKeys::kUUID);
        else
            store().removeObjectForKey(SettingsKeys::kUUID);
    };
    storeAccount(c.atExport);
    const QString archive = exportRecords(recordsTitled({kFavourite}), QStringLiteral("Acct.sqrf.zip"));
    storeAccount(c.atRead);
    SQRFImporter importer(&wrapper());
    ASSERT_TRUE(importer.readFileWithPath(archive));
    const QString written = QString::fromUtf8(c.atExport ? c.atExport : "");
    EXPECT_EQ(importer.header().at(3), written.contains(u',') ? QString("") : written);
    EXPECT_EQ(importer.compareUser(), c.sameUser);
}

INSTANTIATE_TEST_SUITE_P(Accounts, SQRFAccount,
    ::testing::Values(AccountCase{"same", "acct-1", "acct-1", true}, AccountCase{"other", "acct-1", "acct-2", false},
        AccountCase{"none_written_none_stored", nullptr, nullptr, false},
        AccountCase{"none_written_one_stored", nullptr, "acct-1", false},
        AccountCase{"written_none_stored", "acct-1", nullptr, false},
        // A comma or line break would break the header; such an identifier is not written.
        AccountCase{"comma_not_written", "a,b", "a,b", false}),
    [](const ::testing::TestParamInfo<AccountCase>& testCase) { return std::string(testCase.param.name); });

// --- Hostile archives ---

const QString kReaderKey = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEF");
const QString kHome = QStringLiteral("00000000000000A1");
const QString kType = QStringLiteral("00000000000000B2");

QJsonObject recordRow(const QString& title, const QJsonObject& extra = {})
{
    QJsonObject row{{"rid", "1234567890ABCDEF"}, {"cid", kHome}, {"tid", kType}, {"f1", title}, {"fav", 0},
        {"isCustom", "0"}, {"hasAttach", "0"}, {"ts", "1700000000"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

QByteArray enciphered(const QByteArray& plain, const QString& key)
{
    QByteArray bytes = plain;
    TSNFileCrypter(key).encryptData(bytes);
    return bytes;
}

struct HostileCase {
    const char* name;
    std::function<void(DataFileBuilder&)> rows;
    std::vector<ziptest::Entry> entries; // besides data.sqrf
    bool withDataFile = true;
    bool unpacks = true;
    // Rows kept after importSQRFFile (categories, types, records) and skipped.
    int categories = 0, types = 0, records = 0, skipped = 0;
    std::function<void(SQRFImporter&)> check;
};

class SQRFHostileArchive : public SQRFReader, public ::testing::WithParamInterface<HostileCase> {
protected:
    // Every path below the home outside the temporary folder, with its size.
    QStringList homeTree() const
    {
        QStringList entries;
        QDirIterator it(home(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo entry(it.next());
            if (!entry.filePath().startsWith(Paths::temporaryFolder()))
                entries.append(entry.filePath() + " " + QString::number(entry.size()));
        }
        entries.sort();
        return entries;
    }
};

TEST_P(SQRFHostileArchive, IsReadWithoutWritingOutsideItsFolders)
{
    const HostileCase& c = GetParam();
    DataFileBuilder builder(kPassword, kReaderKey);
    if (c.rows)
        c.rows(builder);
    std::vector<ziptest::Entry> entries = c.entries;
    if (c.withDataFile)
        entries.push_back(ziptest::file("data.sqrf", builder.bytes()));
    exchangetest::WriteFuzzSeed("sqrf_data", std::string("hostile_") + c.name, builder.bytes().toStdString());
    const QString archive = homePath(QStringLiteral("Hostile.sqrf.zip"));
    ASSERT_TRUE(ziptest::writeArchive(archive, entries));
    ASSERT_TRUE(QDir().mkpath(Paths::temporaryFolder()));
    const QStringList before = homeTree();

    SQRFImporter importer(&wrapper());
    EXPECT_EQ(importer.readFileWithPath(archive), c.unpacks && c.withDataFile);
    if (!c.unpacks || !c.withDataFile) {
        // No header, so no account and no password matches.
        EXPECT_TRUE(importer.header().isEmpty());
        EXPECT_FALSE(importer.compareUser());
        EXPECT_FALSE(importer.validatePassword(kPassword));
        EXPECT_FALSE(importer.importSQRFFile());
    } else {
        ASSERT_TRUE(importer.validatePassword(kPassword));
        ASSERT_TRUE(importer.importSQRFFile());
        EXPECT_EQ(importer.categories().size(), c.categories);
        EXPECT_EQ(importer.types().size(), c.types);
        EXPECT_EQ(importer.records().size(), c.records);
        EXPECT_EQ(
            importer.skippedCategoryRows() + importer.skippedTypeRows() + importer.skippedRecordRows(), c.skipped);
    }
    if (c.check)
        c.check(importer);
    EXPECT_EQ(homeTree(), before);
    importer.closeArchive();
    EXPECT_TRUE(temporaryEntries().isEmpty()) << temporaryEntries().join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Archives, SQRFHostileArchive,
    ::testing::Values(
        HostileCase{"attachment_id_climbing_out",
            [](DataFileBuilder& b) {
                b.row("R",
                    recordRow("a",
                        {{"hasAttach", "1"}, {"attach", QJsonObject{{"aid", "../../x"}, {"n", "a"}, {"k", "key"}}}}));
            },
            {ziptest::file("Files/.DS_Store", "")}, true, true, 0, 0, 1, 0,
            [](SQRFImporter& importer) {
                EXPECT_FALSE(importer.records().first().toMap().contains("attach"));
                EXPECT_TRUE(importer.downloadAttachment({{"aid", "../../x"}, {"n", "a"}, {"k", "key"}}).isEmpty());
                EXPECT_FALSE(importer.copyNewAttachmentFrom("../../x.tfa", "y.tfa"));
                EXPECT_FALSE(importer.copyNewAttachmentFrom("1f.tfa", "../y.tfa"));
            }},
        HostileCase{"attachment_name_climbing_out",
            [](DataFileBuilder& b) {
                b.row("R",
                    recordRow("a",
                        {{"hasAttach", "1"}, {"attach", QJsonObject{{"aid", "1f"}, {"n", "../../x"}, {"k", "key"}}}}));
            },
            {ziptest::file("Files/1f.tfa", enciphered("secret", "key"))}, true, true, 0, 0, 1, 0,
            [](SQRFImporter& importer) {
                const QString copy =
                    importer.downloadAttachment(importer.records().first().toMap().value("attach").toMap());
                EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral("x"));
                EXPECT_TRUE(copy.startsWith(Paths::temporaryFolder() + "/"));
                EXPECT_EQ(SQRFFixture::readBytes(copy), QByteArray("secret\0\0", 8));
                // A name with nothing usable in it.
                EXPECT_EQ(QFileInfo(importer.downloadAttachment({{"aid", "1f"}, {"n", ".."}, {"k", "key"}})).fileName(),
                    QStringLiteral("Attachment"));
            }},
        HostileCase{"attachment_name_taken_for_a_resource",
            [](DataFileBuilder& b) {
                b.row("R",
                    recordRow("a",
                        {{"hasAttach", "1"},
                            {"attach", QJsonObject{{"aid", "1f"}, {"n", ":notes.txt"}, {"k", "key"}}}}));
            },
            {ziptest::file("Files/1f.tfa", enciphered("secret", "key"))}, true, true, 0, 0, 1, 0,
            [](SQRFImporter& importer) {
                // QDir takes ":notes.txt" for a resource path: joined to the private folder it would name a file
                // in the working folder.
                const QString copy =
                    importer.downloadAttachment(importer.records().first().toMap().value("attach").toMap());
                EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral("Attachment"));
                EXPECT_TRUE(copy.startsWith(Paths::temporaryFolder() + "/"));
                EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("./:notes.txt"))));
                EXPECT_FALSE(importer.copyNewAttachmentFrom("1f.tfa", ":y.tfa"));
                EXPECT_FALSE(importer.decryptAndSaveIcon("1", ":10001.png"));
            }},
        HostileCase{"icon_entry_climbing_out", nullptr, {ziptest::file("Icons/../x", "AAAA")}, true, false, 0, 0, 0, 0,
            [](SQRFImporter& importer) { EXPECT_FALSE(importer.decryptAndSaveIcon("../x", "10001.png")); }},
        HostileCase{"uid_not_hex",
            [](DataFileBuilder& b) {
                b.row("C", {{"cid", "ZZZZZZZZZZZZZZZZ"}, {"name", "Bad"}, {"ts", "1"}});
                b.row("C", {{"cid", kHome}, {"name", "Good"}, {"ts", "1"}});
                b.row("T", {{"tid", "12345"}, {"name", "Short"}});
                b.row("R", recordRow("bad category", {{"cid", "../0000000000000"}}));
                b.row("R", recordRow("good"));
            },
            {}, true, true, 1, 0, 1, 3, nullptr},
        HostileCase{"no_data_file", nullptr, {ziptest::file("Files/1f.tfa", "x")}, false, true, 0, 0, 0, 0,
            [](SQRFImporter& importer) { EXPECT_EQ(importer.getAttachmentCount(), 1); }},
        HostileCase{"malformed_lines",
            [](DataFileBuilder& b) {
                b.raw("C");
                b.raw("T,!!!!not base64!!!!");
                b.rowText("R", "not json {");
                b.rowText("R", "[1, 2, 3]");
                b.rowText("R", "\"a bare string\"");
                b.raw("Z," + QByteArray("AAAA"));
                b.raw("");
                b.row("C", {{"cid", kHome}, {"name", "Kept"}});
            },
            {}, true, true, 1, 0, 0, 4, nullptr},
        HostileCase{"values_out_of_range",
            [](DataFileBuilder& b) {
                b.row("T", {{"tid", kType}, {"name", "T"}, {"iid", -1}, {"m", 70000}, {"ts", "soon"}, {"l2", 5}});
                b.row("R", recordRow("r", {{"fav", 2}, {"isCustom", 1.5}, {"customType", "not an object"}}));
            },
            {}, true, true, 0, 1, 1, 0,
            [](SQRFImporter& importer) {
                const QVariantMap type = importer.types().first().toMap();
                EXPECT_FALSE(type.contains(kItemIconID));
                EXPECT_FALSE(type.contains(kFieldMask));
                EXPECT_FALSE(type.contains(kItemTimestamp));
                EXPECT_EQ(type.value(fieldKey(1)).toMap().value(kFieldName).toString(), QString());
                const QVariantMap record = importer.records().first().toMap();
                EXPECT_FALSE(record.contains("fav"));
                EXPECT_FALSE(record.contains("isCustom"));
                EXPECT_FALSE(record.contains("customType"));
            }},
        HostileCase{"icon_not_an_image", nullptr,
            {ziptest::file("Icons/10001", enciphered("no picture at all", kReaderKey).toBase64())}, true, true, 0, 0, 0,
            0,
            [](SQRFImporter& importer) {
                EXPECT_EQ(importer.getIconCount(), 1);
                EXPECT_FALSE(importer.decryptAndSaveIcon("10001", "10001.png"));
                EXPECT_FALSE(importer.decryptAndSaveIcon("10001", "../10001.png"));
            }}),
    [](const ::testing::TestParamInfo<HostileCase>& testCase) { return std::string(testCase.param.name); });

// An empty folder travels as one empty placeholder entry: the summary counts only real attachments and icons.
struct PlaceholderCase {
    const char* name;
    std::vector<ziptest::Entry> entries;
    int attachments;
    int icons;
};

class SQRFPlaceholders : public SQRFReader, public ::testing::WithParamInterface<PlaceholderCase> { };

TEST_P(SQRFPlaceholders, AreNeitherAttachmentsNorIcons)
{
    const PlaceholderCase& c = GetParam();
    DataFileBuilder builder(kPassword, kReaderKey);
    std::vector<ziptest::Entry> entries = c.entries;
    entries.push_back(ziptest::file("data.sqrf", builder.bytes()));
    const QString archive = homePath(QStringLiteral("Placeholders.sqrf.zip"));
    ASSERT_TRUE(ziptest::writeArchive(archive, entries));
    SQRFImporter importer(&wrapper());
    ASSERT_TRUE(importer.readFileWithPath(archive));
    EXPECT_EQ(importer.getAttachmentCount(), c.attachments);
    EXPECT_EQ(importer.getIconCount(), c.icons);
}

INSTANTIATE_TEST_SUITE_P(Folders, SQRFPlaceholders,
    ::testing::Values(PlaceholderCase{"both_empty",
                          {ziptest::file("Files/.DS_Store", ""), ziptest::file("Icons/.DS_Store", "")}, 0, 0},
        PlaceholderCase{"one_of_each_beside_a_placeholder",
            {ziptest::file("Files/.DS_Store", ""), ziptest::file("Files/1f.tfa", "x"),
                ziptest::file("Icons/.DS_Store", ""), ziptest::file("Icons/10001", "x")},
            1, 1},
        PlaceholderCase{"no_folders", {}, 0, 0}),
    [](const ::testing::TestParamInfo<PlaceholderCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
