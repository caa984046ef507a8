#include "SyncFacadeFixture.h"

#include "facade/StoredItemKeys.h"
#include "portable/CTessarinDatabase.h"
#include "sync/TessarinDataBaseSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Records both files hold alike in every value but their flags (the attribute byte and the cloud mark) are left out
// of the merge and only their flags are written: both files must end exactly as merging them would leave them.

namespace {

constexpr std::uint8_t kEdited = kDBAttrEdited;
constexpr std::uint8_t kDeleted = kDBAttrDeleted;
constexpr std::uint8_t kLocalOnly = kDBAttrLocalOnly;
constexpr std::uint8_t kFavourite = kDBAttrFavourite;
constexpr std::uint8_t kAttachmentRemoved = kDBAttrAttachmentRemoved;

// A record's flags in each file before the session.
struct FlagsInBoth {
    const char* title;
    std::uint8_t current;
    std::uint16_t currentCloud;
    std::uint8_t other;
    std::uint16_t otherCloud;
};

const FlagsInBoth kFlags[] = {
    {"alike", kEdited, 1, kEdited, 1},
    {"neither marked for the cloud", 0, 0, 0, 0},
    {"edited and marked for the cloud there", 0, 0, kEdited, 1},
    {"marked for the cloud here", 0, 1, 0, 0},
    {"edited here", kEdited, 0, 0, 0},
    {"favourite here", kFavourite | kEdited, 1, kEdited, 1},
    {"favourite there", 0, 0, kFavourite, 0},
    {"favourite in both, edited here", kFavourite | kEdited, 0, kFavourite, 1},
    {"attachment removed mark there", 0, 1, kAttachmentRemoved, 1},
    {"deleted there", kEdited, 1, kDeleted | kEdited, 1},
    {"deleted here", kDeleted | kEdited, 0, 0, 0},
    {"local-only here", kLocalOnly, 1, 0, 1},
    {"local-only there", 0, 1, kLocalOnly | kFavourite, 0},
};

using FlagsById = QHash<std::uint32_t, std::pair<std::uint8_t, std::uint16_t>>;

// Gives the stored records the flags, in the file on disk.
void setStoredFlags(const QString& path, const FlagsById& flags)
{
    CTessarinDatabase database(path.toStdString());
    ASSERT_EQ(database.LoadDatabase(true), kDBNoErr);
    DBRecord* item = nullptr;
    for (std::uint16_t position = 0; database.GetNextRecord(&position, &item); ++position) {
        const std::uint32_t number = item->recordNumber; // the item is packed
        const auto found = flags.constFind(number);
        if (item->kind == kDBKindRecord && found != flags.cend()) {
            ASSERT_TRUE(database.SetRecordFlags(item, found->first, found->second));
        }
    }
    ASSERT_EQ(database.SaveDatabase(), kDBNoErr);
}

std::string hex(const void* bytes, std::size_t size)
{
    return QByteArray(static_cast<const char*>(bytes), qsizetype(size)).toHex().toStdString();
}

// Every record item of the file in table order, deleted and local-only ones too: its header and its body but for
// the random tail, which every write draws anew.
std::vector<std::string> storedRecords(const QString& path)
{
    CTessarinDatabase database(path.toStdString());
    EXPECT_EQ(database.LoadDatabase(true), kDBNoErr);
    std::vector<std::string> records;
    DBRecord* item = nullptr;
    for (std::uint16_t position = 0; database.GetNextRecord(&position, &item); ++position) {
        if (item->kind != kDBKindRecord && item->kind != kDBKindLocalOnlyRecord)
            continue;
        const std::uint32_t number = item->recordNumber;
        records.push_back(std::to_string(number) + " flags " + std::to_string(item->attributes) + " cloud "
            + std::to_string(item->cloudSync) + " header " + hex(item, kDBItemHeaderSize) + " body "
            + hex(DBRecordBody(item), item->bodyLength - kDBRandomTailSize));
    }
    return records;
}

struct FlagsSession {
    const char* name;
    int mode;
    int rule;
};

void PrintTo(const FlagsSession& row, std::ostream* os)
{
    *os << row.name;
}

class FileSessionFlagsTest : public SyncFacadeFixture {
protected:
    QString otherFile() { return homePath(QStringLiteral("other/other.tdb")); }
    QString keptCurrent() { return homePath(QStringLiteral("kept/current.tdb")); }
    QString keptOther() { return homePath(QStringLiteral("kept/other.tdb")); }

    static void replaceFile(const QString& from, const QString& to)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(to).path()));
        QFile::remove(to);
        ASSERT_TRUE(QFile::copy(from, to));
    }

    // The current file with one record per row of `flags` titled after it, and beside it the other file made from
    // a copy of it; each file's records then given their row's flags there. `changes` more records are in both,
    // each changed later in the other file. Both files are kept aside for startFromKeptFiles().
    void makeFiles(const FlagsById& currentFlags, const FlagsById& otherFlags, int changes)
    {
        for (int i = 0; i < changes; ++i)
            add(wrapper(), QStringLiteral("changed %1").arg(i));
        replaceFile(currentFile(), otherFile());
        {
            auto other = TessarinDataBaseWrapper::initWithFilePath(otherFile());
            const QVariantList records = other->mItems();
            for (qsizetype i = 0; i < records.size(); ++i) {
                QVariantMap record = records.at(i).toMap();
                if (!record.value(fieldKey(0)).toString().startsWith(QStringLiteral("changed ")))
                    continue;
                record.insert(fieldKey(0), record.value(fieldKey(0)).toString() + QStringLiteral(" there"));
                record.insert(kItemTimestamp, 2.0e9);
                ASSERT_EQ(other->replaceItem(record, std::uint32_t(i), false), FacadeResult::Success);
            }
            add(*other, QStringLiteral("added there"));
        }
        setStoredFlags(currentFile(), currentFlags);
        setStoredFlags(otherFile(), otherFlags);
        replaceFile(currentFile(), keptCurrent());
        replaceFile(otherFile(), keptOther());
    }

    // Both files as makeFiles() left them, the current one opened again as a start opens it.
    void startFromKeptFiles()
    {
        replaceFile(keptCurrent(), currentFile());
        replaceFile(keptOther(), otherFile());
        restart();
    }

    struct Outcome {
        int result = -1;
        std::vector<std::string> current;
        std::vector<std::string> other;
        std::optional<QVariantList> counts;
        QStringList titles;
        std::uint64_t dictionaries = 0;
    };

    Outcome session(int mode, int rule, bool mergesEveryRecord)
    {
        startFromKeptFiles();
        Outcome outcome;
        const std::uint64_t built = wrapper().recordDictionariesBuilt();
        TessarinDataBaseSync engine;
        engine.setMergesEveryRecordForTesting(mergesEveryRecord);
        outcome.result = engine.syncdataBase(QVariantMap{{QStringLiteral("SyncFile"), otherFile()},
            {QStringLiteral("ModeState"), mode}, {QStringLiteral("ConflictState"), rule}});
        outcome.dictionaries = wrapper().recordDictionariesBuilt() - built;
        outcome.counts = wrapper().mSyncResultsArray();
        outcome.titles = titles(wrapper());
        outcome.current = storedRecords(currentFile());
        outcome.other = storedRecords(otherFile());
        return outcome;
    }
};

class FileSessionFlagsTableTest : public FileSessionFlagsTest, public ::testing::WithParamInterface<FlagsSession> { };

// Every pair of flags in one pair of files, merged in each mode under each rule: leaving the records that differ in
// flags alone out of the merge writes both files exactly as merging every record does, and counts the same.
TEST_P(FileSessionFlagsTableTest, BothFilesEndAsMergingEveryRecordLeavesThem)
{
    const FlagsSession& row = GetParam();
    for (const FlagsInBoth& flags : kFlags)
        add(wrapper(), QString::fromUtf8(flags.title));
    FlagsById currentFlags;
    FlagsById otherFlags;
    for (const QVariant& value : wrapper().mItems()) {
        const QVariantMap record = value.toMap();
        for (const FlagsInBoth& flags : kFlags) {
            if (record.value(fieldKey(0)).toString() != QString::fromUtf8(flags.title))
                continue;
            const std::uint32_t id = record.value(kRecordUniqueID).toUInt();
            currentFlags.insert(id, {flags.current, flags.currentCloud});
            otherFlags.insert(id, {flags.other, flags.otherCloud});
        }
    }
    ASSERT_EQ(currentFlags.size(), qsizetype(std::size(kFlags)));
    makeFiles(currentFlags, otherFlags, 2);

    const Outcome merged = session(row.mode, row.rule, true);
    const Outcome leftOut = session(row.mode, row.rule, false);
    ASSERT_EQ(merged.result, 0);
    EXPECT_EQ(leftOut.result, 0);
    EXPECT_EQ(leftOut.current, merged.current);
    EXPECT_EQ(leftOut.other, merged.other);
    EXPECT_EQ(leftOut.counts, merged.counts);
    EXPECT_EQ(leftOut.titles, merged.titles);
    // The records were left out indeed: fewer of the current file's dictionaries were built.
    EXPECT_LT(leftOut.dictionaries, merged.dictionaries);
}

INSTANTIATE_TEST_SUITE_P(ModesAndRules, FileSessionFlagsTableTest,
    ::testing::Values(FlagsSession{"both ways, latest wins", 2, 2}, FlagsSession{"both ways, current wins", 2, 0},
        FlagsSession{"both ways, remote wins", 2, 1}, FlagsSession{"to the other file, latest wins", 0, 2},
        FlagsSession{"to the other file, current wins", 0, 0}, FlagsSession{"to the other file, remote wins", 0, 1},
        FlagsSession{"from the other file, latest wins", 1, 2}, FlagsSession{"from the other file, current wins", 1, 0},
        FlagsSession{"from the other file, remote wins", 1, 1}, FlagsSession{"both ways, an unknown rule", 2, 7},
        FlagsSession{"to the other file, an unknown rule", 0, 7}),
    [](const ::testing::TestParamInfo<FlagsSession>& testCase) { return rowTestName(testCase.param.name); });

// Thirty records in both files, every one with other flags in the other file (edited, marked for the cloud, some
// favourites) and two of them changed there: the session builds the current file's dictionaries for those two only.
TEST_F(FileSessionFlagsTest, RecordsDifferingInFlagsOnlyBuildNoDictionary)
{
    for (int i = 0; i < 28; ++i)
        add(wrapper(), QStringLiteral("record %1").arg(i, 2, 10, QLatin1Char('0')));
    FlagsById currentFlags;
    FlagsById otherFlags;
    for (const QVariant& value : wrapper().mItems()) {
        const std::uint32_t id = value.toMap().value(kRecordUniqueID).toUInt();
        currentFlags.insert(id, {0, 0});
        otherFlags.insert(id, {std::uint8_t(kEdited | (id % 3 == 0 ? kFavourite : 0)), 1});
    }
    makeFiles(currentFlags, otherFlags, 2);

    const Outcome outcome = session(2, 2, false);
    ASSERT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.dictionaries, 2u);
    EXPECT_EQ(outcome.titles.size(), 31);
    EXPECT_TRUE(outcome.titles.contains(QStringLiteral("changed 1 there")));
    EXPECT_TRUE(outcome.titles.contains(QStringLiteral("added there")));
    EXPECT_EQ(outcome.counts, (QVariantList{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2")}));
}

} // namespace
