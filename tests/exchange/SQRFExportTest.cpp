#include "ExchangeTestSupport.h"
#include "SQRFFixture.h"

#include "exchange/SQRFFormat.h"
#include "exchange/SQRFImporter.h"
#include "exchange/TSNFileCrypter.h"

#include "facade/StoredItemKeys.h"
#include "model/RandomString.h"
#include "model/SettingsKeys.h"
#include "platform/ZipArchive.h"
#include "support/ZipArchiveBuilder.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace sqrftest;

bool isItemUIDText(const QString& text)
{
    return QRegularExpression(QStringLiteral("^[0-9A-Fa-f]{16}$")).match(text).hasMatch();
}

QString attachmentIDOf(const QVariantMap& record)
{
    return QString::number(record.value(kRecordUniqueID).toUInt(), 16);
}

// What an export of the fixture's records must carry.
struct LayoutCase {
    const char* name;
    bool whole; // all records, else Customised, With file and Without UID
    bool spareCategory; // the unused category has a row
    int recordRows;
    QStringList icons; // entries of "Icons"
};

class SQRFExportLayout : public SQRFFixture, public ::testing::WithParamInterface<LayoutCase> { };
class SQRFExport : public SQRFFixture { };

TEST_P(SQRFExportLayout, CarriesHeaderRowsFilesAndIcons)
{
    const LayoutCase& c = GetParam();
    const TSNRecordList records = c.whole ? allRecords() : recordsTitled({kCustomised, kWithFile, kWithoutUID});
    const QString archive = exportRecords(records, QStringLiteral("Holiday.sqrf.zip"));
    EXPECT_TRUE(temporaryEntries().isEmpty()) << temporaryEntries().join(u' ').toStdString();
    ziptest::saveFuzzSeed(archive, std::string("sqrf-") + c.name + ".zip");

    const QString folder = unpacked(archive);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
        (QStringList{"Files", "Icons", "data.sqrf"}));
    const QByteArray bytes = readBytes(folder + "/data.sqrf");
    exchangetest::WriteFuzzSeed("sqrf_data", std::string("export_") + c.name, bytes.toStdString());
    const DataFile data = readDataFile(bytes, kPassword);

    ASSERT_EQ(data.header.size(), 4);
    EXPECT_EQ(data.header.at(0), QStringLiteral("Tessarin sQRF File -v1.0"));
    EXPECT_EQ(data.header.at(1).size(), 56);
    EXPECT_EQ(data.header.at(2).size(), 44);
    EXPECT_EQ(data.header.at(3), kAccount);
    EXPECT_EQ(data.randomKey.size(), 32);

    // Categories, then types, then records; never a row for Unfiled.
    QStringList expectedKinds;
    expectedKinds << "C";
    if (c.spareCategory)
        expectedKinds << "C";
    expectedKinds << "T";
    for (int i = 0; i < c.recordRows; ++i)
        expectedKinds << "R";
    EXPECT_EQ(data.kinds(), expectedKinds);
    for (const Row& row : data.rows)
        exchangetest::WriteFuzzSeed(
            "sqrf_row", std::string(c.name) + "_" + std::to_string(&row - data.rows.data()), row.json.toStdString());

    QMap<QString, QString> categories; // UID -> name
    for (const QJsonObject& row : data.rowsOf("C")) {
        categories.insert(row.value("cid").toString(), row.value("name").toString());
        EXPECT_TRUE(row.value("ts").isString());
    }
    QMap<QString, QString> expectedCategories{{homeUID(), "Home"}};
    if (c.spareCategory)
        expectedCategories.insert(spareUID(), "Spare");
    EXPECT_EQ(categories, expectedCategories);

    const QJsonObject type = data.rowsOf("T").first();
    EXPECT_EQ(type.value("tid").toString(), loginUID());
    EXPECT_EQ(type.value("name").toString(), QStringLiteral("Login"));
    // Labels 2 to 9 travel; 1 and 10 are written empty.
    EXPECT_EQ(type.value("l1"), QJsonValue(QString("")));
    EXPECT_EQ(type.value("l2").toString(), QStringLiteral("Password"));
    EXPECT_EQ(type.value("l9").toString(), QStringLiteral("L9"));
    EXPECT_EQ(type.value("l10"), QJsonValue(QString("")));
    EXPECT_EQ(type.value("iid").toInt(), kTypeIcon);
    EXPECT_EQ(type.value("m").toInt(), 2);

    QMap<QString, QJsonObject> byTitle;
    for (const QJsonObject& row : data.rowsOf("R")) {
        byTitle.insert(row.value("f1").toString(), row);
        EXPECT_TRUE(isItemUIDText(row.value("rid").toString())) << row.value("rid").toString().toStdString();
        EXPECT_EQ(row.value("tid").toString(), loginUID());
        EXPECT_EQ(row.value("f10"), QJsonValue(QString("")));
        EXPECT_TRUE(row.value("ts").isString());
    }
    EXPECT_EQ(byTitle.size(), c.recordRows);
    EXPECT_EQ(byTitle.value(kWithFile).value("cid").toString(), kUnfiledUIDText);
    EXPECT_NE(byTitle.value(kWithoutUID).value("rid").toString(), kUnfiledUIDText);

    const QJsonObject customised = byTitle.value(kCustomised);
    EXPECT_EQ(customised.value("isCustom").toString(), QStringLiteral("1"));
    const QJsonObject own = customised.value("customType").toObject();
    EXPECT_EQ(own.value("iid").toInt(), kOwnIcon);
    EXPECT_EQ(own.value("m").toInt(), 4);
    EXPECT_EQ(own.value("l1"), QJsonValue(QString("")));
    EXPECT_EQ(own.value("l3").toString(), QStringLiteral("Own 3"));
    EXPECT_EQ(own.value("l10"), QJsonValue(QString("")));
    EXPECT_EQ(byTitle.value(kWithoutUID).value("isCustom").toString(), QStringLiteral("0"));
    EXPECT_FALSE(byTitle.value(kWithoutUID).contains("customType"));

    const QVariantMap stored = storedRecord(kWithFile);
    const QJsonObject withFile = byTitle.value(kWithFile);
    EXPECT_EQ(withFile.value("hasAttach").toString(), QStringLiteral("1"));
    const QJsonObject attach = withFile.value("attach").toObject();
    EXPECT_EQ(attach.value("n").toString(), QStringLiteral("note.txt"));
    EXPECT_EQ(attach.value("k").toString(), stored.value(kKeyAttachment).toMap().value(kAttachmentPasskey).toString());
    EXPECT_EQ(attach.value("aid").toString(), attachmentIDOf(stored));
    EXPECT_EQ(QDir(folder + "/Files").entryList(QDir::Files), QStringList{attachmentIDOf(stored) + ".tfa"});
    EXPECT_EQ(readBytes(folder + "/Files/" + attachmentIDOf(stored) + ".tfa"),
        readBytes(wrapper().completePathToAttachmentsWithRecordUID(attachmentIDOf(stored))));
    EXPECT_EQ(byTitle.value(kWithoutUID).value("hasAttach").toString(), QStringLiteral("0"));
    EXPECT_FALSE(byTitle.value(kWithoutUID).contains("attach"));

    if (c.whole) {
        EXPECT_EQ(byTitle.value(kFavourite).value("fav").toInt(), 1);
        EXPECT_EQ(byTitle.value(kAccented).value("f2").toString(), QStringLiteral("pässwörd €"));
        EXPECT_EQ(byTitle.value(kLongNote).value("notes").toString(), QString(40000, u'n'));
    }
    EXPECT_EQ(byTitle.value(kCustomised).value("fav").toInt(), 0);

    // Each icon: the Base64 of its PNG file enciphered under the random key.
    EXPECT_EQ(QDir(folder + "/Icons").entryList(QDir::Files, QDir::Name), c.icons);
    for (const QString& icon : c.icons) {
        QByteArray png = QByteArray::fromBase64(readBytes(folder + "/Icons/" + icon));
        TSNFileCrypter(data.randomKey).decryptData(png);
        const QByteArray original = readBytes(wrapper().pathToCustomIconFolder() + "/" + icon + ".png");
        EXPECT_EQ(png, original + QByteArray(png.size() - original.size(), '\0'));
    }
}

INSTANTIATE_TEST_SUITE_P(Exports, SQRFExportLayout,
    ::testing::Values(LayoutCase{"whole", true, true, 6, {"10005", "10006"}},
        // The type's icon travels only with a record whose own field set uses it.
        LayoutCase{"selection", false, false, 3, {"10005"}}),
    [](const ::testing::TestParamInfo<LayoutCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(SQRFExport, GivesARecordWithoutUIDAFreshOneOnEveryExport)
{
    QStringList uids;
    for (int i = 0; i < 2; ++i) {
        const QString archive = exportRecords(recordsTitled({kWithoutUID}), QStringLiteral("Once.sqrf.zip"));
        const DataFile data = readDataFile(readBytes(unpacked(archive) + "/data.sqrf"), kPassword);
        ASSERT_EQ(data.rowsOf("R").size(), 1);
        uids.append(data.rowsOf("R").first().value("rid").toString());
    }
    EXPECT_TRUE(isItemUIDText(uids.at(0)));
    EXPECT_TRUE(isItemUIDText(uids.at(1)));
    EXPECT_NE(uids.at(0), uids.at(1));
}

// Every row is the text QJsonDocument writes for the object it holds (keys sorted, Qt's indentation and escapes):
// categories, the type, and records with a note, an attachment, their own field set and values that need escapes.
TEST_F(SQRFExport, RowsAreTheIndentedTextOfTheirObjects)
{
    const TSNRecordList records = allRecords();
    records.first()->setMNotes(QStringLiteral("\"quoted\" \\ / \t\b\f\r\n\x01\x1f \u00e9 \u20ac \U0001d11e"));
    records.first()->setValue(3, QString(QChar(0xd83d)) + u'x');
    const QString archive = exportRecords(records, QStringLiteral("Rows.sqrf.zip"));
    const DataFile data = readDataFile(readBytes(unpacked(archive) + "/data.sqrf"), kPassword);
    ASSERT_EQ(data.kinds(), (QStringList{"C", "C", "T", "R", "R", "R", "R", "R", "R"}));
    for (const Row& row : data.rows)
        EXPECT_EQ(row.json, QJsonDocument(row.object).toJson(QJsonDocument::Indented)) << row.json.constData();
}

// Exports that must not reach the destination: whatever stood there stays, and no work folder is left behind.
struct FailedExportCase {
    const char* name;
    const char* password;
    bool zipFails;
    bool randomKeyFails = false;
};

class SQRFFailedExport : public SQRFFixture, public ::testing::WithParamInterface<FailedExportCase> { };

TEST_P(SQRFFailedExport, LeavesTheDestinationAndNoWorkFiles)
{
    const FailedExportCase& c = GetParam();
    const QString path = homePath("Exports/Old.sqrf.zip");
    writeFile(path, "previous archive");
    if (c.zipFails)
        ZipArchive::setFaultInjectorForTesting([](const QString&) { return true; });
    RandomString::setGeneratorFailsForTesting(c.randomKeyFails);
    SQRFExporter exporter(&wrapper());
    EXPECT_FALSE(exporter.exportRecordsPassword(allRecords(), QString::fromUtf8(c.password), path));
    RandomString::setGeneratorFailsForTesting(false);
    EXPECT_EQ(readFile(path), QByteArray("previous archive"));
    EXPECT_TRUE(temporaryEntries().isEmpty()) << temporaryEntries().join(u' ').toStdString();
    EXPECT_EQ(QDir(homePath("Exports")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{"Old.sqrf.zip"});
}

INSTANTIATE_TEST_SUITE_P(Failures, SQRFFailedExport,
    ::testing::Values(
        // Without a password the rows would be readable by anyone.
        FailedExportCase{"empty_password", "", false},
        // Without a random key the rows would be enciphered under a key anyone could guess.
        FailedExportCase{"random_key_fails", "secret", false, true}, FailedExportCase{"zip_fails", "secret", true}),
    [](const ::testing::TestParamInfo<FailedExportCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(SQRFExport, ReplacesAnArchiveAtTheDestination)
{
    const QString path = homePath("Exports/Old.sqrf.zip");
    writeFile(path, "previous archive");
    exportRecords(recordsTitled({kFavourite}), QStringLiteral("Old.sqrf.zip"));
    SQRFImporter importer(&wrapper());
    ASSERT_TRUE(importer.readFileWithPath(path));
    ASSERT_TRUE(importer.validatePassword(kPassword));
    ASSERT_TRUE(importer.importSQRFFile());
    ASSERT_EQ(importer.records().size(), 1);
    EXPECT_EQ(importer.records().first().toMap().value("f1").toString(), kFavourite);
}

} // namespace
