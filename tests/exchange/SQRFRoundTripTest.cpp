// A database written to sQRF archives (whole and a selection) and merged into an empty database through the
// application's reader: the records, attachments and icons come back, and nothing of the import stays behind.

#include "SQRFMergeFixture.h"

#include "exchange/FacadeRecordObjects.h"
#include "exchange/SQRFExporter.h"
#include "exchange/SQRFImportSummary.h"
#include "exchange/SQRFImporter.h"
#include "facade/StoredItemKeys.h"
#include "model/LocalizedNames.h"
#include "model/SettingsKeys.h"
#include "platform/Paths.h"
#include "support/AttachedContent.h"
#include "support/NextSecond.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace sqrftest {
namespace {

namespace Keys = SQRFImportSummary;

const QString kPassword = QStringLiteral("Archive pässword");
const QString kHomeUID = QStringLiteral("00000000000001C1");
const QString kSpareUID = QStringLiteral("00000000000001C2");
const QString kWalletUID = QStringLiteral("00000000000001E1");
const QByteArray kNineBytes("9 bytes!!");

struct Source {
    QString title;
    QString note;
    QVariantMap extra;
};

class SQRFRoundTripTest : public SQRFMergeFixture {
protected:
    // The source database: two categories (one unused), a type with a custom icon, and six records.
    void fillSource()
    {
        storeCategory(kHomeUID, QStringLiteral("Home"));
        storeCategory(kSpareUID, QStringLiteral("Spare"));
        ASSERT_TRUE(facade().addCustomIconsFromImage(pngBytes(), 10007));
        ASSERT_TRUE(facade().addCustomIconsFromImage(pngBytes(5, 5), 10008));
        QVariantMap wallet = typeRow(kWalletUID, QStringLiteral("Wallet"), QStringLiteral("Label"), 10007);
        ASSERT_EQ(facade().addTypeWithDictionary(wallet), FacadeResult::Success);

        QVariantMap ownFields;
        for (int i = 0; i < kFieldCount; ++i)
            ownFields.insert(
                fieldKey(i), QVariantMap{{kFieldName, QStringLiteral("Own %1").arg(i + 1)}, {kFieldMask, i == 3}});
        const Source sources[] = {
            {QStringLiteral("Favourite"), QStringLiteral("starred"), {{kRecordFavourite, 1}, {kRecordFlags, 32}}},
            {QStringLiteral("Customised"), QString(), {{kRecordCustomFields, ownFields}, {kItemIconID, 10008}}},
            {QStringLiteral("Attached"), QString(), {}},
            {QStringLiteral("Long note"), QString(40000, QLatin1Char('n')), {}},
            {QStringLiteral("Crème brûlée – Ærøskøbing ☕"), QStringLiteral("naïve façade"), {}},
            {QStringLiteral("No UID"), QString(), {}},
        };
        for (const Source& source : sources) {
            QVariantMap record{
                {kRecordTypeUID, kWalletUID}, {kRecordCategoryUID, kHomeUID}, {kRecordNote, source.note}};
            for (int i = 0; i < kFieldCount - 1; ++i)
                record.insert(
                    fieldKey(i), i == 0 ? source.title : QStringLiteral("%1 value %2").arg(source.title).arg(i + 1));
            record.insert(source.extra);
            ASSERT_EQ(facade().addNewItem(record), FacadeResult::Success) << source.title.toStdString();
        }
        const QString attachment = homePath(QStringLiteral("nine.bin"));
        QFile file(attachment);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(kNineBytes) == kNineBytes.size());
        file.close();
        ASSERT_TRUE(facade().addAttachment(attachment,
            facade().seacrchIndexFroRecordWithDuid(
                recordTitled(QStringLiteral("Attached")).value(kRecordUniqueID).toUInt())));
        ASSERT_EQ(facade().saveToDataBase(), FacadeResult::Success);
        m_source = facade().mItems();
    }

    // Writes the records (all of them, or those titled) to an archive in the home folder.
    QString exportRecords(const QStringList& titles = {})
    {
        QVariantList chosen;
        for (const QVariant& value : m_source) {
            QVariantMap record = value.toMap();
            if (record.value(fieldKey(0)).toString() == QStringLiteral("No UID"))
                record.remove(kItemUID);
            if (titles.isEmpty() || titles.contains(record.value(fieldKey(0)).toString()))
                chosen.append(record);
        }
        const QString path = homePath(QStringLiteral("Export %1.sqrf.zip").arg(titles.size()));
        SQRFExporter exporter(&facade());
        EXPECT_TRUE(exporter.exportRecordsPassword(facaderecords::recordObjects(facade(), chosen), kPassword, path));
        return path;
    }

    // Merges the archive into a new, empty database through the application's reader.
    QVariantMap importIntoEmptyDatabase(const QString& archive)
    {
        startEmptyInstallation();
        SQRFImporter importer(&facade());
        SQRFImporterSource source(importer);
        SQRFMerge merge(facade(), source);
        EXPECT_FALSE(merge.sqrfCheckIfSameUser(archive));
        EXPECT_FALSE(merge.checkSQRFPassword(QStringLiteral("wrong")));
        EXPECT_TRUE(merge.checkSQRFPassword(kPassword));
        const QVariantMap summary = merge.importSQRFFile(archive, false);
        const QString unpacked = importer.unpackedFolder();
        EXPECT_FALSE(unpacked.isEmpty());
        importer.closeArchive();
        EXPECT_FALSE(QFileInfo::exists(unpacked));
        // No deciphered attachment stays in the temporary folder.
        EXPECT_TRUE(QDir(Paths::temporaryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
            << QDir(Paths::temporaryFolder())
                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                   .join(u' ')
                   .toStdString();
        return summary;
    }

    void expectSameRecord(const QString& title)
    {
        QVariantMap source;
        for (const QVariant& value : m_source) {
            if (value.toMap().value(fieldKey(0)).toString() == title)
                source = value.toMap();
        }
        const QVariantMap merged = recordTitled(title);
        for (int i = 0; i < kFieldCount - 1; ++i)
            EXPECT_EQ(merged.value(fieldKey(i)), source.value(fieldKey(i)))
                << title.toStdString() << " field " << i + 1;
        EXPECT_EQ(merged.value(kRecordNote), source.value(kRecordNote)) << title.toStdString();
        EXPECT_EQ(merged.value(kRecordFavourite).toInt(), source.value(kRecordFavourite).toInt())
            << title.toStdString();
        EXPECT_EQ(merged.value(kRecordCategory), QStringLiteral("Home")) << title.toStdString();
        EXPECT_EQ(merged.value(kRecordType), QStringLiteral("Wallet")) << title.toStdString();
        EXPECT_NE(merged.value(kItemUID), source.value(kItemUID)) << "merged records get UIDs of their own";
    }

    QVariantList m_source;
};

TEST_F(SQRFRoundTripTest, AWholeDatabaseComesBackIntoAnEmptyOne)
{
    fillSource();
    if (HasFatalFailure())
        return;
    const QString archive = exportRecords();

    const QVariantMap summary = importIntoEmptyDatabase(archive);

    for (const QVariant& value : m_source)
        expectSameRecord(value.toMap().value(fieldKey(0)).toString());
    EXPECT_EQ(facade().mItems().size(), m_source.size());
    EXPECT_EQ(facade().categoryNameWithUID(kSpareUID), QStringLiteral("Spare"));
    // The format carries labels 2 to 9 only: the type's first label comes back as the generic one, the tenth as the
    // date's label every type has.
    const QVariantMap wallet = facade().getFullTypeForUID(kWalletUID).value_or(QVariantMap());
    EXPECT_EQ(wallet.value(fieldKey(0)).toMap().value(kFieldName).toString(), LocalizedNames::fieldLabel(1));
    EXPECT_EQ(wallet.value(fieldKey(1)).toMap().value(kFieldName), QStringLiteral("Label 2"));
    EXPECT_EQ(wallet.value(fieldKey(9)).toMap().value(kFieldName).toString(), kDateModLabel);
    EXPECT_EQ(wallet.value(kItemIconID).toInt(), 10007);
    const QVariantMap customised = recordTitled(QStringLiteral("Customised"));
    EXPECT_EQ(customised.value(kItemIconID).toInt(), 10008);
    EXPECT_EQ(customised.value(kRecordCustomFields).toMap().value(fieldKey(4)).toMap().value(kFieldName),
        QStringLiteral("Own 5"));
    for (const char* icon : {"10007.png", "10008.png"}) {
        EXPECT_TRUE(QDir(facade().pathToCustomIconFolder()).exists(QLatin1String(icon))) << icon;
        EXPECT_TRUE(QDir(facade().pathToCustomCloudSyncIconFolder()).exists(QLatin1String(icon))) << icon;
    }
    const QVariantMap attached = recordTitled(QStringLiteral("Attached"));
    const std::uint32_t index = facade().seacrchIndexFroRecordWithDuid(attached.value(kRecordUniqueID).toUInt());
    const QString copy = homePath(QStringLiteral("attachment-copy"));
    ASSERT_TRUE(facade().downloadAttachmentof(index, copy));
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kNineBytes);

    EXPECT_EQ(summary.value(Keys::kRecordsIn), QStringLiteral("6"));
    EXPECT_EQ(summary.value(Keys::kRecordsAdded), QStringLiteral("6"));
    EXPECT_EQ(summary.value(Keys::kCategoriesAdded), QStringLiteral("2"));
    EXPECT_EQ(summary.value(Keys::kTypesAdded), QStringLiteral("1"));
    EXPECT_EQ(summary.value(Keys::kAttachmentsIn), QStringLiteral("1"));
    EXPECT_EQ(summary.value(Keys::kAttachmentsAdded), QStringLiteral("1"));
    EXPECT_EQ(summary.value(Keys::kIconsIn), QStringLiteral("2"));
    EXPECT_EQ(summary.value(Keys::kIconsAdded), QStringLiteral("1"));
    EXPECT_EQ(summary.value(Keys::kIconsUpdated), QStringLiteral("1"));
    for (const QString& refused : {Keys::kRecordsRefused, Keys::kAttachmentsRefused, Keys::kCategoriesRefused,
             Keys::kTypesRefused, Keys::kIconsRefused})
        EXPECT_EQ(summary.value(refused), QStringLiteral("0")) << refused.toStdString();
}

// Every length from empty to past two blocks, through an archive into another installation: the attachment comes
// back as the bytes attached (odd lengths end in zero bytes of their own) and shows their size.
class SQRFAttachmentLengthTest : public SQRFRoundTripTest, public ::testing::WithParamInterface<int> { };

TEST_P(SQRFAttachmentLengthTest, ComesBackAsAttached)
{
    const int size = GetParam();
    const QByteArray content = attachedContent(size);
    QVariantMap record{{kRecordTypeUID, kUnfiledUIDText}, {kRecordCategoryUID, kUnfiledUIDText},
        {fieldKey(0), QStringLiteral("Sized")}, {kRecordNote, QString()}};
    ASSERT_EQ(facade().addNewItem(record), FacadeResult::Success);
    const QString attachment = homePath(QStringLiteral("sized.bin"));
    QFile plain(attachment);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly) && plain.write(content) == content.size());
    plain.close();
    const auto indexOfSized = [this] {
        return facade().seacrchIndexFroRecordWithDuid(
            recordTitled(QStringLiteral("Sized")).value(kRecordUniqueID).toUInt());
    };
    ASSERT_TRUE(facade().addAttachment(attachment, indexOfSized()));
    ASSERT_EQ(facade().saveToDataBase(), FacadeResult::Success);
    m_source = facade().mItems();

    importIntoEmptyDatabase(exportRecords());

    const QString copy = homePath(QStringLiteral("attachment-copy"));
    ASSERT_TRUE(facade().downloadAttachmentof(indexOfSized(), copy));
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);
    EXPECT_EQ(recordTitled(QStringLiteral("Sized")).value(kKeyAttachment).toMap().value(kAttachmentSize),
        attachedSizeText(size));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SQRFAttachmentLengthTest, ::testing::Range(0, 18));

TEST_F(SQRFRoundTripTest, AnArchiveOfTheSameAccountOverwritesTheRecordsItCameFrom)
{
    store().setObject(QStringLiteral("account-4711"), SettingsKeys::kUUID);
    fillSource();
    if (HasFatalFailure())
        return;
    const QString archive = exportRecords();
    QVariantMap changed = recordTitled(QStringLiteral("Favourite"));
    changed.insert(fieldKey(1), QStringLiteral("changed here"));
    ASSERT_EQ(
        facade().replaceItem(changed, facade().seacrchIndexFroRecordWithDuid(changed.value(kRecordUniqueID).toUInt())),
        FacadeResult::Success);
    // The import stamps what it writes with the current whole second: a change made earlier in that same second
    // counts as newer and is kept, so the import starts in the next second.
    waitForTheNextWholeSecond();

    SQRFImporter importer(&facade());
    SQRFImporterSource source(importer);
    SQRFMerge merge(facade(), source);
    ASSERT_TRUE(merge.sqrfCheckIfSameUser(archive));
    ASSERT_TRUE(merge.checkSQRFPassword(kPassword));
    const QVariantMap summary = merge.importSQRFFile(archive, true);
    importer.closeArchive();

    // Every record that had a UID is updated in place; the one exported without a UID comes back as a new record
    // under the UID the archive gave it, listed for the next upload.
    for (const QVariant& value : m_source) {
        const QVariantMap before = value.toMap();
        const QString title = before.value(fieldKey(0)).toString();
        const QList<QVariantMap> now = recordsTitled(title);
        if (title == QStringLiteral("No UID")) {
            ASSERT_EQ(now.size(), 2);
            continue;
        }
        ASSERT_EQ(now.size(), 1) << title.toStdString();
        EXPECT_EQ(now[0].value(kRecordUniqueID), before.value(kRecordUniqueID)) << title.toStdString();
        EXPECT_EQ(now[0].value(kItemUID), before.value(kItemUID)) << title.toStdString();
    }
    EXPECT_EQ(recordTitled(QStringLiteral("Favourite")).value(fieldKey(1)), QStringLiteral("Favourite value 2"));
    const QVariantList omitted = facade().omittedRecordIDArray().value_or(QVariantList());
    ASSERT_EQ(omitted.size(), 1);
    QStringList noUIDs;
    for (const QVariantMap& record : recordsTitled(QStringLiteral("No UID")))
        noUIDs.append(record.value(kItemUID).toString());
    EXPECT_TRUE(noUIDs.contains(omitted[0].toString()));
    EXPECT_EQ(summary.value(Keys::kRecordsUpdated), QStringLiteral("5"));
    EXPECT_EQ(summary.value(Keys::kRecordsAdded), QStringLiteral("1"));
    EXPECT_EQ(summary.value(Keys::kAttachmentsUpdated), QStringLiteral("1"));
    EXPECT_EQ(summary.value(Keys::kCategoriesUpdated), QStringLiteral("2"));
    EXPECT_EQ(summary.value(Keys::kTypesUpdated), QStringLiteral("1"));
}

TEST_F(SQRFRoundTripTest, ASelectionBringsOnlyWhatItsRecordsUse)
{
    fillSource();
    if (HasFatalFailure())
        return;
    const QString archive = exportRecords({QStringLiteral("Favourite"), QStringLiteral("Attached")});

    const QVariantMap summary = importIntoEmptyDatabase(archive);

    expectSameRecord(QStringLiteral("Favourite"));
    expectSameRecord(QStringLiteral("Attached"));
    EXPECT_EQ(facade().mItems().size(), 2);
    EXPECT_TRUE(facade().getFullCategoryForName(QStringLiteral("Spare")).value_or(QVariantMap()).isEmpty());
    EXPECT_EQ(summary.value(Keys::kRecordsAdded), QStringLiteral("2"));
    EXPECT_EQ(summary.value(Keys::kCategoriesAdded), QStringLiteral("1"));
    EXPECT_EQ(summary.value(Keys::kAttachmentsAdded), QStringLiteral("1"));
}

} // namespace
} // namespace sqrftest
