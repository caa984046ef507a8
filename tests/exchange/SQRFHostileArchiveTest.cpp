// Archives built here with hostile names and malformed lines, imported through the application's reader and the
// merge: what does not pass is skipped or refused without failing the import, nothing lands outside the private
// folders, and the summary counts only what the database took.

#include "SQRFFixture.h"
#include "SQRFMergeFixture.h"

#include "exchange/SQRFImportSummary.h"
#include "exchange/SQRFImporter.h"
#include "exchange/TSNFileCrypter.h"
#include "facade/StoredItemKeys.h"
#include "platform/Paths.h"
#include "support/ZipArchiveBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace sqrftest {
namespace {

namespace Keys = SQRFImportSummary;

const QString kKey = QStringLiteral("abcdefghijABCDEFGHIJ0123456789ab");
const QString kAttachmentKey = QStringLiteral("attachmentkey0000001");

// A data file under the archive's password and key, with the lines the builder is then given.
DataFileBuilder dataFile()
{
    return DataFileBuilder(kPassword, kKey);
}

QJsonObject json(const QVariantMap& row)
{
    return QJsonObject::fromVariantMap(row);
}

QVariantMap record(const QString& rid, const QString& title)
{
    return {{QStringLiteral("rid"), rid}, {QStringLiteral("cid"), kUnfiledUIDText},
        {QStringLiteral("tid"), kUnfiledUIDText}, {QStringLiteral("f1"), title}, {QStringLiteral("notes"), QString()},
        {QStringLiteral("fav"), 0}, {QStringLiteral("isCustom"), QStringLiteral("0")},
        {QStringLiteral("hasAttach"), QStringLiteral("0")}, {QStringLiteral("ts"), QStringLiteral("1000000000")}};
}

QVariantMap withAttachment(QVariantMap row, const QString& aid, const QString& name)
{
    row.insert(QStringLiteral("hasAttach"), QStringLiteral("1"));
    row.insert(QStringLiteral("attach"),
        QVariantMap{{QStringLiteral("n"), name}, {QStringLiteral("k"), kAttachmentKey}, {QStringLiteral("aid"), aid}});
    return row;
}

class SQRFHostileArchiveTest : public SQRFMergeFixture {
protected:
    QVariantMap importArchive(const std::vector<ziptest::Entry>& entries, bool expectPassword)
    {
        const QString archive = homePath(QStringLiteral("hostile.sqrf.zip"));
        EXPECT_TRUE(ziptest::writeArchive(archive, entries));
        SQRFImporter importer(&facade());
        SQRFImporterSource source(importer);
        SQRFMerge merge(facade(), source);
        EXPECT_FALSE(merge.sqrfCheckIfSameUser(archive));
        EXPECT_EQ(merge.checkSQRFPassword(kPassword), expectPassword);
        const QVariantMap summary = merge.importSQRFFile(archive, false);
        importer.closeArchive();
        return summary;
    }

    // Every file below the home folder, but the installation's own and the archive.
    QStringList filesOutsideTheInstallation()
    {
        const QString userFolder = QFileInfo(facade().pathToCustomIconFolder()).absolutePath();
        QStringList files;
        QDirIterator walk(home(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString file = walk.next();
            if (!file.startsWith(userFolder + u'/') && !file.startsWith(homePath(QStringLiteral(".config")))
                && !file.endsWith(QStringLiteral(".plist")) && !file.endsWith(QStringLiteral("hostile.sqrf.zip")))
                files.append(file);
        }
        return files;
    }
};

TEST_F(SQRFHostileArchiveTest, MalformedLinesAndNamesAreSkippedOrRefusedAndOnlyAcceptedItemsCount)
{
    QByteArray attachment("attachment bytes");
    TSNFileCrypter(kAttachmentKey).encryptData(attachment);
    QByteArray icon = pngBytes();
    TSNFileCrypter(kKey).encryptData(icon);
    QVariantMap ownIcon = record(QStringLiteral("00000000000000B4"), QStringLiteral("Own icon"));
    giveOwnFieldSet(ownIcon, 10009);
    const QString C = QStringLiteral("C");
    const QString R = QStringLiteral("R");
    const QByteArray data =
        dataFile()
            .raw("C")
            .raw("C,%%%not-base64%%%")
            .row(C,
                json({{QStringLiteral("cid"), QStringLiteral("not-hex-0000000!")},
                    {QStringLiteral("name"), QStringLiteral("Bad")}}))
            .row(C,
                json({{QStringLiteral("cid"), QStringLiteral("00000000000001C1")},
                    {QStringLiteral("name"), QStringLiteral("Home")}}))
            .rowText(QStringLiteral("T"), "not json at all")
            .row(QStringLiteral("Z"),
                json({{QStringLiteral("cid"), QStringLiteral("00000000000001C2")},
                    {QStringLiteral("name"), QStringLiteral("Zed")}}))
            .row(R,
                json(withAttachment(record(QStringLiteral("00000000000000B1"), QStringLiteral("Climbing id")),
                    QStringLiteral("../../x"), QStringLiteral("id.txt"))))
            .row(R,
                json(withAttachment(record(QStringLiteral("00000000000000B2"), QStringLiteral("Climbing name")),
                    QStringLiteral("a1"), QStringLiteral("../../x"))))
            .row(R, json(record(QStringLiteral("zz"), QStringLiteral("Bad rid"))))
            .row(R, json(ownIcon))
            .bytes();

    const QVariantMap summary =
        importArchive({ziptest::file("data.sqrf", data), ziptest::file("Files/a1.tfa", attachment),
                          ziptest::file("Icons/10009", icon.toBase64())},
            true);

    const QVariantMap climbingName = recordTitled(QStringLiteral("Climbing name"));
    EXPECT_EQ(
        facade().attachmentName(facade().seacrchIndexFroRecordWithDuid(climbingName.value(kRecordUniqueID).toUInt())),
        QStringLiteral("x"));
    EXPECT_FALSE(facade().itemHasAttachment(facade().seacrchIndexFroRecordWithDuid(
        recordTitled(QStringLiteral("Climbing id")).value(kRecordUniqueID).toUInt())));
    EXPECT_TRUE(recordsTitled(QStringLiteral("Bad rid")).isEmpty());
    EXPECT_EQ(recordTitled(QStringLiteral("Own icon")).value(kItemIconID).toInt(), 10009);
    EXPECT_TRUE(facade().getFullCategoryForName(QStringLiteral("Zed")).value_or(QVariantMap()).isEmpty());
    EXPECT_EQ(filesOutsideTheInstallation(), QStringList());

    const std::pair<const QString&, const char*> expected[] = {{Keys::kCategoriesIn, "3"},
        {Keys::kCategoriesAdded, "1"}, {Keys::kCategoriesRefused, "2"}, {Keys::kTypesIn, "1"}, {Keys::kTypesAdded, "0"},
        {Keys::kTypesRefused, "1"}, {Keys::kRecordsIn, "4"}, {Keys::kRecordsAdded, "3"}, {Keys::kRecordsRefused, "1"},
        {Keys::kAttachmentsIn, "1"}, {Keys::kAttachmentsAdded, "1"}, {Keys::kAttachmentsRefused, "1"},
        {Keys::kIconsIn, "1"}, {Keys::kIconsAdded, "1"}, {Keys::kIconsRefused, "0"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(summary.value(key).toString(), QLatin1String(value)) << key.toStdString();
}

struct RefusedArchive {
    const char* name;
    std::vector<ziptest::Entry> entries;
};

class SQRFRefusedArchiveTest : public SQRFHostileArchiveTest, public ::testing::WithParamInterface<RefusedArchive> { };

TEST_P(SQRFRefusedArchiveTest, NothingIsImported)
{
    const QVariantMap summary = importArchive(GetParam().entries, false);

    EXPECT_TRUE(facade().mItems().isEmpty());
    EXPECT_EQ(summary.size(), 20);
    for (auto value = summary.cbegin(); value != summary.cend(); ++value)
        EXPECT_EQ(value->toString(), QStringLiteral("0")) << value.key().toStdString();
    EXPECT_EQ(filesOutsideTheInstallation(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Cases, SQRFRefusedArchiveTest,
    ::testing::Values(RefusedArchive{"icon_entry_climbing_out",
                          {ziptest::file("data.sqrf",
                               dataFile()
                                   .row(QStringLiteral("R"),
                                       json(record(QStringLiteral("00000000000000B1"), QStringLiteral("Kept out"))))
                                   .bytes()),
                              ziptest::file("Icons/../x", "x")}},
        RefusedArchive{"no_data_file", {ziptest::file("notes.txt", "no data file here")}},
        RefusedArchive{"header_of_another_format", {ziptest::file("data.sqrf", "Some other file -v1.0,a,b,c\n")}}),
    [](const ::testing::TestParamInfo<RefusedArchive>& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace sqrftest
