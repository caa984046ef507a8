// The sQRF merge over rows: merging twice, overwriting the records of the same account, custom icons, and what is
// refused or left behind.

#include "SQRFMergeFixture.h"

#include "exchange/SQRFImportSummary.h"
#include "facade/AttachmentFiles.h"
#include "facade/StoredItemKeys.h"
#include "platform/Paths.h"
#include "portable/DatabaseFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>

#include <gtest/gtest.h>

namespace sqrftest {
namespace {

namespace Keys = SQRFImportSummary;

const QString kCategoryUID = QStringLiteral("00000000000000CA");
const QString kTypeUID = QStringLiteral("000000000000007A");

QString recordUID(int n)
{
    return QStringLiteral("00000000000A%1").arg(n, 4, 10, QLatin1Char('0'));
}

int countNamed(const QVariantList& list, const QString& name)
{
    int n = 0;
    for (const QVariant& entry : list)
        n += entry.toMap().value(kItemName).toString() == name ? 1 : 0;
    return n;
}

class SQRFMergeTest : public SQRFMergeFixture {
protected:
    std::uint32_t indexOf(const QVariantMap& record)
    {
        return facade().seacrchIndexFroRecordWithDuid(record.value(kRecordUniqueID).toUInt());
    }
    // The record's attachment deciphered.
    QByteArray attachmentOf(const QVariantMap& record)
    {
        const QString copy = homePath(QStringLiteral("copy-%1").arg(record.value(kRecordUniqueID).toUInt()));
        if (!facade().downloadAttachmentof(indexOf(record), copy))
            return QByteArray();
        QFile file(copy);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void expectNoCopiesLeft()
    {
        for (const QString& copy : m_archive.copies) {
            EXPECT_FALSE(QFileInfo::exists(copy)) << copy.toStdString();
            EXPECT_FALSE(QFileInfo::exists(QFileInfo(copy).absolutePath())) << copy.toStdString();
        }
    }
};

TEST_F(SQRFMergeTest, MergingTwiceAddsRecordsTwiceAndCategoriesAndTypesOnce)
{
    m_archive.categoryRows = {categoryRow(kCategoryUID, QStringLiteral("Travel"))};
    m_archive.typeRows = {typeRow(kTypeUID, QStringLiteral("Wallet"), QStringLiteral("Row"))};
    QVariantMap withAttachment = recordRow(recordUID(1), QStringLiteral("Alpha"), kCategoryUID, kTypeUID);
    giveAttachment(withAttachment, QStringLiteral("1a"), QStringLiteral("note.txt"));
    m_archive.recordRows = {withAttachment, recordRow(recordUID(2), QStringLiteral("Beta"), kCategoryUID, kTypeUID)};
    m_archive.attachments.insert(QStringLiteral("1a"), QByteArray("nine byte"));

    const QVariantMap first = import(false);
    const QVariantMap second = import(false);

    for (const QString& title : {QStringLiteral("Alpha"), QStringLiteral("Beta")}) {
        const QList<QVariantMap> copies = recordsTitled(title);
        ASSERT_EQ(copies.size(), 2) << title.toStdString();
        QSet<QString> uids{recordUID(1), recordUID(2)};
        for (const QVariantMap& record : copies) {
            EXPECT_FALSE(uids.contains(record.value(kItemUID).toString()));
            uids.insert(record.value(kItemUID).toString());
            EXPECT_EQ(record.value(kRecordCategoryUID), kCategoryUID);
            EXPECT_EQ(record.value(kRecordTypeUID), kTypeUID);
        }
        EXPECT_NE(copies[0].value(kRecordUniqueID), copies[1].value(kRecordUniqueID));
    }
    for (const QVariantMap& alpha : recordsTitled(QStringLiteral("Alpha"))) {
        EXPECT_EQ(facade().attachmentName(indexOf(alpha)), QStringLiteral("note.txt"));
        EXPECT_TRUE(attachmentOf(alpha).startsWith("nine byte"));
    }
    EXPECT_EQ(countNamed(facade().categories(), QStringLiteral("Travel")), 1);
    EXPECT_EQ(countNamed(facade().types(), QStringLiteral("Wallet")), 1);
    EXPECT_EQ(first.value(Keys::kCategoriesAdded), QStringLiteral("1"));
    EXPECT_EQ(second.value(Keys::kCategoriesAdded), QStringLiteral("0"));
    for (const QVariantMap& summary : {first, second}) {
        EXPECT_EQ(summary.value(Keys::kRecordsIn), QStringLiteral("2"));
        EXPECT_EQ(summary.value(Keys::kRecordsAdded), QStringLiteral("2"));
        EXPECT_EQ(summary.value(Keys::kAttachmentsIn), QStringLiteral("1"));
        EXPECT_EQ(summary.value(Keys::kAttachmentsAdded), QStringLiteral("1"));
        EXPECT_EQ(summary.size(), 20);
    }
    EXPECT_EQ(facade().omittedRecordIDArray().value_or(QVariantList{QStringLiteral("unset")}), QVariantList());
    expectNoCopiesLeft();
}

// The summary counts what the database took; whether that reached the file the merge says apart, so a failed
// closing save never passes for success.
TEST_F(SQRFMergeTest, AFailedClosingSaveIsToldApartFromTheSummary)
{
    m_archive.recordRows = {recordRow(recordUID(1), QStringLiteral("Alpha"))};
    SQRFMerge merge(facade(), m_archive);
    DBFileSetFaultHookForTesting(
        [](DBFileStep step, const std::string&) { return step == DBFileStep::Write ? EIO : 0; });
    const QVariantMap failed = merge.importSQRFFile(homePath(QStringLiteral("Holiday.sqrf.zip")), false);
    DBFileSetFaultHookForTesting({});
    EXPECT_FALSE(merge.lastImportSaved());
    EXPECT_EQ(failed.value(Keys::kRecordsAdded), QStringLiteral("1"));

    m_archive.recordRows = {recordRow(recordUID(2), QStringLiteral("Beta"))};
    merge.importSQRFFile(homePath(QStringLiteral("Holiday.sqrf.zip")), false);
    EXPECT_TRUE(merge.lastImportSaved());
}

// Categories and types new to the database reach the file with the records in the import's one save, however many
// there are; when that save fails the file stays as it was, new names and all.
TEST_F(SQRFMergeTest, NewCategoriesAndTypesReachTheFileInTheOneSaveOfTheImport)
{
    constexpr int kNames = 30;
    for (int n = 0; n < kNames; ++n) {
        const QString category = QStringLiteral("00000000000C%1").arg(n, 4, 10, QLatin1Char('0'));
        const QString type = QStringLiteral("00000000000E%1").arg(n, 4, 10, QLatin1Char('0'));
        m_archive.categoryRows.append(categoryRow(category, QStringLiteral("Place %1").arg(n)));
        m_archive.typeRows.append(typeRow(type, QStringLiteral("Kind %1").arg(n), QStringLiteral("Row")));
        m_archive.recordRows.append(recordRow(recordUID(n), QStringLiteral("Item %1").arg(n), category, type));
    }
    const auto fileBytes = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    struct Case {
        const char* name;
        bool failWrite;
    };
    for (const Case& testCase : {Case{"failed save", true}, Case{"save", false}}) {
        SCOPED_TRACE(testCase.name);
        startEmptyInstallation();
        FacadeResult code = FacadeResult::Success;
        const QString database = facade().databaseFilePathForUser(facade().getDefaultUser(), &code);
        const QByteArray before = fileBytes(database);
        ASSERT_FALSE(before.isEmpty());
        // One safe save ends in one exchange (or rename) of the written copy with the file.
        int saves = 0;
        DBFileSetFaultHookForTesting([&saves, &testCase](DBFileStep step, const std::string&) {
            saves += step == DBFileStep::Exchange || step == DBFileStep::Rename ? 1 : 0;
            return testCase.failWrite && step == DBFileStep::Write ? EIO : 0;
        });
        SQRFMerge merge(facade(), m_archive);
        const QVariantMap summary = merge.importSQRFFile(homePath(QStringLiteral("Holiday.sqrf.zip")), false);
        DBFileSetFaultHookForTesting({});
        EXPECT_EQ(summary.value(Keys::kCategoriesAdded), QString::number(kNames));
        EXPECT_EQ(summary.value(Keys::kTypesAdded), QString::number(kNames));
        EXPECT_EQ(merge.lastImportSaved(), !testCase.failWrite);
        if (testCase.failWrite) {
            EXPECT_EQ(saves, 0);
            EXPECT_EQ(fileBytes(database), before);
            continue;
        }
        EXPECT_EQ(saves, 1);
        // What the file holds now, read by another facade: every new name and every record filed under its own.
        auto reader = TessarinDataBaseWrapper::initWithFilePath(database);
        reader->copyContextFrom(facade());
        reader->reloadData();
        EXPECT_EQ(countNamed(reader->categories(), QStringLiteral("Place 29")), 1);
        EXPECT_EQ(countNamed(reader->types(), QStringLiteral("Kind 29")), 1);
        EXPECT_EQ(reader->mItems().size(), kNames);
    }
}

TEST_F(SQRFMergeTest, OverwriteUpdatesKnownRecordsInPlaceAndAddsTheOthersUnderTheirUIDs)
{
    // The records as an earlier overwrite from the same account left them.
    QVariantMap favourite = recordRow(recordUID(2), QStringLiteral("Stays favourite"));
    favourite.insert(QStringLiteral("fav"), 1);
    QVariantMap own = recordRow(recordUID(3), QStringLiteral("Own labels"));
    giveOwnFieldSet(own, 24);
    QVariantMap attached = recordRow(recordUID(4), QStringLiteral("Replaced attachment"));
    giveAttachment(attached, QStringLiteral("a4"), QStringLiteral("old.txt"));
    QVariantMap dropped = recordRow(recordUID(5), QStringLiteral("Dropped attachment"));
    giveAttachment(dropped, QStringLiteral("a5"), QStringLiteral("gone.txt"));
    m_archive.recordRows = {
        recordRow(recordUID(1), QStringLiteral("Becomes favourite")), favourite, own, attached, dropped};
    m_archive.attachments = {{QStringLiteral("a4"), "old attachment"}, {QStringLiteral("a5"), "gone attachment"}};
    const QVariantMap setUp = import(true);
    ASSERT_EQ(setUp.value(Keys::kRecordsAdded), QStringLiteral("5"));
    EXPECT_EQ(facade().omittedRecordIDArray().value_or(QVariantList()).size(), 5);
    QHash<QString, QVariantMap> before;
    for (const QVariant& value : facade().mItems())
        before.insert(value.toMap().value(kItemUID).toString(), value.toMap());
    const QString attachmentFile = facade().completePathToAttachment(indexOf(before.value(recordUID(4))));

    QVariantMap nowFavourite = recordRow(recordUID(1), QStringLiteral("Becomes favourite"));
    nowFavourite.insert(QStringLiteral("fav"), 1);
    QVariantMap newAttachment = recordRow(recordUID(4), QStringLiteral("Replaced attachment"));
    giveAttachment(newAttachment, QStringLiteral("b4"), QStringLiteral("new.txt"));
    m_archive.recordRows = {nowFavourite, recordRow(recordUID(2), QStringLiteral("Stays favourite")),
        recordRow(recordUID(3), QStringLiteral("Own labels")), newAttachment,
        recordRow(recordUID(5), QStringLiteral("Dropped attachment")),
        recordRow(recordUID(6), QStringLiteral("Unknown here"))};
    m_archive.attachments = {{QStringLiteral("b4"), "new attachment"}};
    const QVariantMap summary = import(true);

    for (int n = 1; n <= 5; ++n) {
        const QVariantMap record = before.value(recordUID(n));
        const QVariantMap updated = recordTitled(record.value(fieldKey(0)).toString());
        EXPECT_EQ(updated.value(kItemUID), recordUID(n));
        EXPECT_EQ(updated.value(kRecordUniqueID), record.value(kRecordUniqueID)) << n;
    }
    const QVariantMap becameFavourite = recordTitled(QStringLiteral("Becomes favourite"));
    EXPECT_EQ(becameFavourite.value(kRecordFavourite).toInt(), 1);
    EXPECT_EQ(becameFavourite.value(kRecordFlags).toUInt(), 32u);
    EXPECT_EQ(recordTitled(QStringLiteral("Stays favourite")).value(kRecordFlags),
        before.value(recordUID(2)).value(kRecordFlags));
    EXPECT_EQ(recordTitled(QStringLiteral("Own labels"))
                  .value(kRecordCustomFields)
                  .toMap()
                  .value(fieldKey(1))
                  .toMap()
                  .value(kFieldName),
        QStringLiteral("Own 2"));
    const QVariantMap replaced = recordTitled(QStringLiteral("Replaced attachment"));
    EXPECT_EQ(facade().attachmentName(indexOf(replaced)), QStringLiteral("new.txt"));
    EXPECT_TRUE(attachmentOf(replaced).startsWith("new attachment"));
    EXPECT_EQ(facade().completePathToAttachment(indexOf(replaced)), attachmentFile);
    EXPECT_FALSE(facade().itemHasAttachment(indexOf(recordTitled(QStringLiteral("Dropped attachment")))));
    EXPECT_EQ(recordTitled(QStringLiteral("Unknown here")).value(kItemUID), recordUID(6));
    EXPECT_EQ(facade().omittedRecordIDArray().value_or(QVariantList()), QVariantList{recordUID(6)});
    EXPECT_EQ(summary.value(Keys::kRecordsUpdated), QStringLiteral("5"));
    EXPECT_EQ(summary.value(Keys::kRecordsAdded), QStringLiteral("1"));
    EXPECT_EQ(summary.value(Keys::kAttachmentsUpdated), QStringLiteral("1"));
    EXPECT_EQ(summary.value(Keys::kRecordsRefused), QStringLiteral("0"));
    expectNoCopiesLeft();
}

// A record changed here and then overwritten by an import: a change saved earlier in the same second is older than
// the import and gives way; one stamped later (a peer's clock ahead) is newer and stays.
TEST_F(SQRFMergeTest, AnOverwriteTakesARecordChangedEarlierInTheSameSecond)
{
    m_archive.recordRows = {recordRow(recordUID(1), QStringLiteral("From the archive"))};
    ASSERT_EQ(import(true).value(Keys::kRecordsAdded), QStringLiteral("1"));
    const struct {
        const char* name;
        double stampAfterNow;
        const char* titleAfter;
        const char* updated;
    } rows[] = {
        {"changed here just now", 0.0, "From the archive", "1"},
        {"changed later elsewhere", 86'400.0, "Changed here", "0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Early in a second, so the change and the import share it.
        while (QDateTime::currentMSecsSinceEpoch() % 1000 > 300)
            QThread::msleep(20);
        QVariantMap changed = recordTitled(QStringLiteral("From the archive"));
        changed.insert(fieldKey(0), QStringLiteral("Changed here"));
        changed.insert(kItemTimestamp, double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 + row.stampAfterNow);
        ASSERT_EQ(facade().replaceRecordWithDictionary(changed), FacadeResult::Success);
        ASSERT_EQ(recordsTitled(QStringLiteral("Changed here")).size(), 1);

        const QVariantMap summary = import(true);
        EXPECT_EQ(summary.value(Keys::kRecordsUpdated), QString::fromLatin1(row.updated));
        EXPECT_EQ(recordsTitled(QString::fromLatin1(row.titleAfter)).size(), 1);
        EXPECT_EQ(recordTitled(QString::fromLatin1(row.titleAfter)).value(kItemUID), recordUID(1));
    }
}

TEST_F(SQRFMergeTest, CustomIconsAreStoredOnceUnderAFreeNumber)
{
    const QDir icons(facade().pathToCustomIconFolder());
    ASSERT_TRUE(QDir().mkpath(icons.path()));
    for (const char* taken : {"10001.png", "12000.png"}) {
        QFile file(icons.filePath(QLatin1String(taken)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("local icon") > 0);
    }
    m_archive.icons = {{QStringLiteral("10050"), "icon 10050"}, {QStringLiteral("12000"), "icon 12000"},
        {QStringLiteral("300"), "icon 300"}};
    QVariantList rows;
    const std::pair<const char*, int> owners[] = {{"Free number", 10050}, {"Shared 1", 12000}, {"Shared 2", 12000},
        {"Shared 3", 12000}, {"Standard", 300}, {"Missing", 16000}, {"Missing too", 16000}};
    for (int i = 0; i < int(std::size(owners)); ++i) {
        QVariantMap row = recordRow(recordUID(i), QLatin1String(owners[i].first));
        giveOwnFieldSet(row, owners[i].second);
        rows.append(row);
    }
    m_archive.recordRows = rows;

    const QVariantMap summary = import(false);

    EXPECT_EQ(recordTitled(QStringLiteral("Free number")).value(kItemIconID).toInt(), 10050);
    for (const char* shared : {"Shared 1", "Shared 2", "Shared 3"})
        EXPECT_EQ(recordTitled(QLatin1String(shared)).value(kItemIconID).toInt(), 10002) << shared;
    EXPECT_EQ(recordTitled(QStringLiteral("Standard")).value(kItemIconID).toInt(), 300);
    // An icon that could not be stored leaves the archive's number.
    EXPECT_EQ(recordTitled(QStringLiteral("Missing")).value(kItemIconID).toInt(), 16000);
    EXPECT_EQ(recordTitled(QStringLiteral("Missing too")).value(kItemIconID).toInt(), 16000);
    auto contents = [&](const char* name) {
        QFile file(icons.filePath(QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_EQ(contents("10050.png"), "icon 10050");
    EXPECT_EQ(contents("10002.png"), "icon 12000");
    EXPECT_EQ(contents("12000.png"), "local icon");
    EXPECT_EQ(icons.entryList(QDir::Files).size(), 4);
    EXPECT_EQ(summary.value(Keys::kIconsIn), QStringLiteral("3"));
    EXPECT_EQ(summary.value(Keys::kIconsAdded), QStringLiteral("2"));
    EXPECT_EQ(summary.value(Keys::kIconsUpdated), QStringLiteral("0"));
    EXPECT_EQ(summary.value(Keys::kIconsRefused), QStringLiteral("1"));
    EXPECT_EQ(summary.value(Keys::kRecordsAdded), QStringLiteral("7"));
}

TEST_F(SQRFMergeTest, TypeIconsCountAsUpdatesAndAFailedOneLeavesTheDefault)
{
    m_archive.icons = {{QStringLiteral("20000"), pngBytes()}};
    m_archive.typeRows = {typeRow(kTypeUID, QStringLiteral("Wallet"), QStringLiteral("Row"), 20000),
        typeRow(QStringLiteral("00000000000000F2"), QStringLiteral("Purse"), QStringLiteral("Row"), 20001)};

    const QVariantMap summary = import(false);

    EXPECT_EQ(facade().getFullTypeForUID(kTypeUID).value_or(QVariantMap()).value(kItemIconID).toInt(), 20000);
    EXPECT_LT(facade()
                  .getFullTypeForUID(QStringLiteral("00000000000000F2"))
                  .value_or(QVariantMap())
                  .value(kItemIconID)
                  .toInt(),
        1000);
    EXPECT_EQ(summary.value(Keys::kTypesAdded), QStringLiteral("2"));
    EXPECT_EQ(summary.value(Keys::kIconsUpdated), QStringLiteral("1"));
    EXPECT_EQ(summary.value(Keys::kIconsRefused), QStringLiteral("1"));
}

TEST_F(SQRFMergeTest, OverwritingATypeKeepsTheLabelsArchivesDoNotCarry)
{
    storeType(kTypeUID, QStringLiteral("Wallet"), QStringLiteral("Local"));
    QVariantMap row = typeRow(kTypeUID, QStringLiteral("Wallet"), QStringLiteral("Row"));
    for (const int i : {0, kFieldCount - 1})
        row.insert(fieldKey(i), QVariantMap{{kFieldName, QString()}, {kFieldMask, false}});
    m_archive.typeRows = {row};

    (void)import(true);

    const QVariantMap stored = facade().getFullTypeForUID(kTypeUID).value_or(QVariantMap());
    const auto label = [&](int i) { return stored.value(fieldKey(i)).toMap().value(kFieldName).toString(); };
    EXPECT_EQ(label(0), QStringLiteral("Local 1"));
    EXPECT_EQ(label(1), QStringLiteral("Row 2"));
    EXPECT_EQ(label(8), QStringLiteral("Row 9"));
    EXPECT_EQ(label(9), kDateModLabel); // every type labels its date field so
}

TEST_F(SQRFMergeTest, RowsTheDatabaseCannotTakeCountAsRefused)
{
    QVariantMap noUID = recordRow(QStringLiteral("../../x"), QStringLiteral("No UID"));
    giveAttachment(noUID, QStringLiteral("c1"), QStringLiteral("x.txt"));
    QVariantMap missingFile = recordRow(recordUID(2), QStringLiteral("Missing file"));
    giveAttachment(missingFile, QStringLiteral("c2"), QStringLiteral("y.txt"));
    m_archive.recordRows = {noUID, QVariant(QStringLiteral("not an object")), missingFile};
    m_archive.attachments = {{QStringLiteral("c1"), "one"}};
    m_archive.skippedRecords = 2;
    m_archive.skippedCategories = 1;

    const QVariantMap summary = import(true);

    EXPECT_TRUE(recordsTitled(QStringLiteral("No UID")).isEmpty());
    EXPECT_FALSE(facade().itemHasAttachment(indexOf(recordTitled(QStringLiteral("Missing file")))));
    EXPECT_EQ(summary.value(Keys::kRecordsIn), QStringLiteral("5"));
    EXPECT_EQ(summary.value(Keys::kRecordsAdded), QStringLiteral("1"));
    EXPECT_EQ(summary.value(Keys::kRecordsRefused), QStringLiteral("4"));
    EXPECT_EQ(summary.value(Keys::kCategoriesIn), QStringLiteral("1"));
    EXPECT_EQ(summary.value(Keys::kCategoriesRefused), QStringLiteral("1"));
    EXPECT_EQ(summary.value(Keys::kAttachmentsAdded), QStringLiteral("0"));
    EXPECT_EQ(summary.value(Keys::kAttachmentsRefused), QStringLiteral("2"));
    EXPECT_TRUE(m_archive.copies.isEmpty());
}

TEST_F(SQRFMergeTest, AnIconNumberIsKeptOnlyWhenItIsAFreeCustomNumber)
{
    const SQRFMerge merge(facade(), m_archive);
    const QDir icons(facade().pathToCustomIconFolder());
    ASSERT_TRUE(QDir().mkpath(icons.path()));
    QFile taken(icons.filePath(QStringLiteral("10001.png")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(icons.filePath(QStringLiteral("nowhere")), icons.filePath(QStringLiteral("10002.png"))));

    EXPECT_EQ(merge.getUniqueIconName(10500), 10500);
    EXPECT_EQ(merge.getUniqueIconName(10001), 10003);
    // Numbers below the custom range would be stored where no view looks for them.
    EXPECT_EQ(merge.getUniqueIconName(5000), 10003);
}

TEST_F(SQRFMergeTest, RowsWithAZeroCharacterAreCountedRefusedAndTheOthersTaken)
{
    const QString cut = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    m_archive.categoryRows = {
        categoryRow(kCategoryUID, QStringLiteral("Travel")), categoryRow(QStringLiteral("00000000000000CB"), cut)};
    QVariantMap cutLabel =
        typeRow(QStringLiteral("000000000000007B"), QStringLiteral("Cut label"), QStringLiteral("L"));
    cutLabel.insert(fieldKey(2), QVariantMap{{kFieldName, cut}, {kFieldMask, false}});
    m_archive.typeRows = {typeRow(kTypeUID, QStringLiteral("Wallet"), QStringLiteral("Row")), cutLabel};
    QVariantMap cutValue = recordRow(recordUID(1), QStringLiteral("Cut"), kCategoryUID, kTypeUID);
    cutValue.insert(QStringLiteral("f2"), cut);
    QVariantMap cutNote = recordRow(recordUID(2), QStringLiteral("Cut note"), kCategoryUID, kTypeUID);
    cutNote.insert(QStringLiteral("notes"), cut);
    m_archive.recordRows = {
        cutValue, cutNote, recordRow(recordUID(3), QStringLiteral("Whole"), kCategoryUID, kTypeUID)};

    const QVariantMap summary = import(false);

    EXPECT_EQ(summary.value(Keys::kRecordsRefused), QStringLiteral("2"));
    EXPECT_EQ(summary.value(Keys::kRecordsAdded), QStringLiteral("1"));
    EXPECT_EQ(summary.value(Keys::kCategoriesRefused), QStringLiteral("1"));
    EXPECT_EQ(summary.value(Keys::kCategoriesAdded), QStringLiteral("1"));
    EXPECT_EQ(summary.value(Keys::kTypesRefused), QStringLiteral("1"));
    EXPECT_EQ(summary.value(Keys::kTypesAdded), QStringLiteral("1"));
    EXPECT_TRUE(recordsTitled(QStringLiteral("Cut")).isEmpty());
    EXPECT_TRUE(recordsTitled(QStringLiteral("Cut note")).isEmpty());
    EXPECT_EQ(recordsTitled(QStringLiteral("Whole")).size(), 1);
    EXPECT_EQ(countNamed(facade().categories(), QStringLiteral("ab")), 0);
    EXPECT_EQ(countNamed(facade().types(), QStringLiteral("Cut label")), 0);
}

} // namespace
} // namespace sqrftest
