#include "MergeCases.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

enum class MergeKind { IPhone, Android, Handheld };

// One two-way case: the lists as the merge finds them, what it must leave behind.
struct TwoWayCase {
    const char* name;
    MergeKind kind;
    QVariantList current;
    QVariantList remote;
    int rule = TessarinDataBaseSync::kLatestWins;
    QVariantList deletedCurrent = {}; // Dc
    QVariantList deletedRemote = {}; // Dr
    QVariantList onlyInAll = {}; // ALL beyond the current list: local-only and deleted records
    QVariantList androidLocal = {}; // Lr
    QVariantList attachmentModified = {}; // Am
    // Expected.
    const char* currentAfter = "";
    const char* out = "";
    const char* device = "";
    const char* attachments = "";
    const char* counts = "0,0,0";
    const char* applied = "";
};

void PrintTo(const TwoWayCase& row, std::ostream* os)
{
    *os << row.name;
}

using R = MergeRec;

std::vector<TwoWayCase> iPhoneCases()
{
    const auto I = MergeKind::IPhone;
    return {
        // Phase 1.
        {"new current record", I, {R(1, "c")}, {}, 2, {}, {}, {}, {}, {}, "1c", "1c", "add 1c"},
        {"new current record with attachment", I, {R(1, "c").attached()}, {}, 2, {}, {}, {}, {}, {}, "1c/d", "1c/d",
            "add 1c/d", "dest:1"},
        {"current record deleted remotely", I, {R(1, "c").attached(), R(2, "c")}, {R(2, "c")}, 2, {}, {1}, {}, {}, {},
            "2c", "2c", "replace 2c", "delSrc:1", "0,1,0", "1c@5000"},
        // Phase 2, steps 1 to 4.
        {"identical on both sides", I, {R(1, "c")}, {R(1, "c")}, 2, {}, {}, {}, {}, {}, "1c", "1c", "replace 1c"},
        {"new remote record", I, {}, {R(2, "r").attached()}, 2, {}, {}, {}, {}, {}, "2r/d", "", "", "src:2", "1,0,0"},
        {"local-only here and earlier, remote plain", I, {}, {R(2, "r").at(200)}, 2, {}, {}, {R(2, "l").flags(0x10)},
            {}, {}, "2r", "2r", "", "", "1,0,0"},
        {"local-only here and earlier, remote local-only", I, {}, {R(2, "r").at(200).flags(0x10)}, 2, {}, {},
            {R(2, "l").flags(0x10)}, {}, {}, "", "", ""},
        {"local-only here and earlier, remote marked deleted", I, {}, {R(2, "r").at(200).flags(0x02)}, 2, {}, {},
            {R(2, "l").flags(0x10)}, {}, {}, "", "", ""},
        {"local-only here and not earlier, remote plain", I, {}, {R(2, "r").attached()}, 2, {}, {},
            {R(2, "l").at(200).flags(0x10)}, {}, {}, "", "", "remove 2r", "delRemote:2"},
        {"local-only here and not earlier, remote local-only", I, {}, {R(2, "r").flags(0x10).attached()}, 2, {}, {},
            {R(2, "l").at(200).flags(0x10)}, {}, {}, "", "", ""},
        {"deleted here, gone from the store, remote plain", I, {}, {R(3, "r").attached()}, 2, {3}, {}, {}, {}, {}, "",
            "", "remove 3r", "delRemote:3"},
        {"deleted here, gone from the store, remote local-only", I, {}, {R(3, "r").flags(0x10)}, 2, {3}, {}, {}, {}, {},
            "", "", ""},
        {"deleted here, gone from the store, remote marked deleted", I, {}, {R(3, "r").flags(0x02)}, 2, {3}, {}, {}, {},
            {}, "", "", ""},
        {"deleted here before the remote edit", I, {}, {R(3, "r").at(200).attached()}, 2, {3}, {},
            {R(3, "x").flags(0x02)}, {}, {}, "3r/d", "", "", "src:3"},
        {"deleted here after the remote edit", I, {}, {R(3, "r")}, 2, {3}, {}, {R(3, "x").at(200).flags(0x02)}, {}, {},
            "", "", "remove 3r"},
        {"deleted here after the remote edit, remote local-only", I, {}, {R(3, "r").flags(0x10)}, 2, {3}, {},
            {R(3, "x").at(200).flags(0x02)}, {}, {}, "", "", ""},
        // Step 5: "Current Wins", the PalmUID on neither, the remote, the current, both sides.
        {"current wins", I, {R(4, "c").attached()}, {R(4, "r").at(200).attached()}, 0, {}, {}, {}, {}, {}, "4c/d",
            "4c/d", "", "dest:4 delRemote:4"},
        {"current wins, remote PalmUID", I, {R(4, "c")}, {R(4, "r").palm(9)}, 0, {}, {}, {}, {}, {}, "4c/p9", "4c/p9",
            ""},
        {"current wins, current PalmUID", I, {R(4, "c").palm(8)}, {R(4, "r")}, 0, {}, {}, {}, {}, {}, "4c/p8", "4c/p8",
            ""},
        {"current wins, both PalmUIDs", I, {R(4, "c").palm(8)}, {R(4, "r").palm(9)}, 0, {}, {}, {}, {}, {}, "4c/p9",
            "4c/p9", ""},
        // Step 6: "Remote Wins".
        {"remote wins", I, {R(4, "c").at(200).attached().counter(5)}, {R(4, "r").attached()}, 1, {}, {}, {}, {}, {},
            "4r/v5/d", "4r/v5/d", "", "src:4", "0,0,1"},
        {"remote wins, attachment changed on the device", I, {R(4, "c").attached()}, {R(4, "r").attached()}, 1, {}, {},
            {}, {}, {4}, "4r/d", "4r/d", "", "src:4 delSrc:4", "0,0,1"},
        {"remote wins, remote PalmUID", I, {R(4, "c")}, {R(4, "r").palm(9)}, 1, {}, {}, {}, {}, {}, "4r/p9", "4r/p9",
            "", "", "0,0,1"},
        {"remote wins, current PalmUID", I, {R(4, "c").palm(8)}, {R(4, "r")}, 1, {}, {}, {}, {}, {}, "4r/p8", "4r/p8",
            "", "", "0,0,1"},
        {"remote wins, both PalmUIDs", I, {R(4, "c").palm(8)}, {R(4, "r").palm(9)}, 1, {}, {}, {}, {}, {}, "4r/p8",
            "4r/p8", "", "", "0,0,1"},
        // Step 7: "Latest Wins".
        {"latest wins, remote local-only", I, {R(4, "c"), R(5, "c")}, {R(4, "r").flags(0x10), R(5, "c")}, 2, {}, {}, {},
            {}, {}, "5c", "5c", "replace 5c", "", "0,0,1", "4r/f16@5000"},
        {"latest wins, remote later", I, {R(4, "c").attached()}, {R(4, "r").at(200)}, 2, {}, {}, {}, {}, {}, "4r", "4r",
            "", "", "0,0,1"},
        {"latest wins, remote later, remote PalmUID", I, {R(4, "c")}, {R(4, "r").at(200).palm(9)}, 2, {}, {}, {}, {},
            {}, "4r/p9", "4r/p9", "", "", "0,0,1"},
        {"latest wins, remote later, current PalmUID", I, {R(4, "c").palm(8)}, {R(4, "r").at(200)}, 2, {}, {}, {}, {},
            {}, "4r/p8", "4r/p8", "", "", "0,0,1"},
        {"latest wins, remote later, both PalmUIDs", I, {R(4, "c").palm(8)}, {R(4, "r").at(200).palm(9)}, 2, {}, {}, {},
            {}, {}, "4r/p9", "4r/p9", "", "", "0,0,1"},
        {"latest wins, remote earlier", I, {R(4, "c").at(200).attached()}, {R(4, "r").attached()}, 2, {}, {}, {}, {},
            {}, "4c/d", "4c/d", "replace 4c/d", "dest:4 delRemote:4"},
        {"latest wins, remote earlier, remote PalmUID", I, {R(4, "c").at(200)}, {R(4, "r").palm(9)}, 2, {}, {}, {}, {},
            {}, "4c/p9", "4c/p9", "replace 4c"},
        {"latest wins, remote earlier, current PalmUID", I, {R(4, "c").at(200).palm(8)}, {R(4, "r")}, 2, {}, {}, {}, {},
            {}, "4c/p8", "4c/p8", "replace 4c/p8"},
        {"latest wins, remote earlier, both PalmUIDs", I, {R(4, "c").at(200).palm(8)}, {R(4, "r").palm(9)}, 2, {}, {},
            {}, {}, {}, "4c/p9", "4c/p9", "replace 4c/p8"},
        {"latest wins, equal", I, {R(4, "c")}, {R(4, "r").attached()}, 2, {}, {}, {}, {}, {}, "4c", "4r/d", ""},
        {"latest wins, equal, remote PalmUID", I, {R(4, "c")}, {R(4, "r").palm(9)}, 2, {}, {}, {}, {}, {}, "4c",
            "4r/p9", ""},
        {"latest wins, equal, current PalmUID", I, {R(4, "c").palm(8)}, {R(4, "r")}, 2, {}, {}, {}, {}, {}, "4c/p8",
            "4r", ""},
        {"latest wins, equal, both PalmUIDs", I, {R(4, "c").palm(8)}, {R(4, "r").palm(9)}, 2, {}, {}, {}, {}, {},
            "4c/p8", "4r/p9", ""},
    };
}

std::vector<TwoWayCase> androidAndHandheldCases()
{
    const auto A = MergeKind::Android;
    const auto H = MergeKind::Handheld;
    return {
        // Android: flags as the phone keeps them.
        {"android new current favourite", A, {R(1, "c").flags(0x20)}, {}, 2, {}, {}, {}, {}, {}, "1c/f32", "1c/f1",
            "add 1c/f1"},
        {"android current record deleted remotely", A, {R(1, "c")}, {}, 2, {}, {1}, {}, {}, {}, "", "", "", "",
            "0,1,0"},
        {"android new remote plain", A, {}, {R(2, "r")}, 2, {}, {}, {}, {}, {}, "2r/f1", "", "", "", "1,0,0"},
        {"android new remote favourite", A, {}, {R(2, "r").flags(1)}, 2, {}, {}, {}, {}, {}, "2r/f33", "", "", "",
            "1,0,0"},
        {"android local-only here and earlier", A, {}, {R(2, "r").at(200).flags(0x21)}, 2, {}, {},
            {R(2, "l").flags(0x10)}, {}, {}, "2r/f1", "2r/f1", "", "", "1,0,0"},
        {"android deleted here, phone-only record", A, {}, {R(3, "r")}, 2, {3}, {}, {}, {3}, {}, "", "", ""},
        {"android deleted here, equal stamps, favourite", A, {}, {R(3, "r").flags(1)}, 2, {3}, {},
            {R(3, "x").flags(0x02)}, {}, {}, "3r/f32", "", ""},
        {"android deleted here, equal stamps, desktop favourite", A, {}, {R(3, "r")}, 2, {3}, {},
            {R(3, "x").flags(0x23)}, {}, {}, "3r/f1", "", ""},
        {"android deleted here, equal stamps, desktop deleted mark", A, {}, {R(3, "r")}, 2, {3}, {},
            {R(3, "x").flags(0x06)}, {}, {}, "3r/f4", "", ""},
        {"android deleted here, equal stamps, other flags", A, {}, {R(3, "r").flags(8)}, 2, {3}, {},
            {R(3, "x").flags(0x04)}, {}, {}, "3r/f8", "", ""},
        {"android phone-only record", A, {R(4, "c").flags(0x20)}, {R(4, "r")}, 2, {}, {}, {}, {4}, {}, "", "", "", "",
            "0,0,1"},
        {"android remote later", A, {R(4, "c").flags(0x24).palm(8)}, {R(4, "r").at(200).flags(1).palm(9)}, 2, {}, {},
            {}, {}, {}, "4r/p8/f36", "4r/p9/f1", "", "", "0,0,1"},
        {"android remote earlier", A, {R(4, "c").at(200).flags(0x20).palm(8)}, {R(4, "r").palm(9)}, 2, {}, {}, {}, {},
            {}, "4c/p8/f32", "4c/p9/f1", "replace 4c/p8/f1"},
        // Handheld: what differs from the iPhone merge.
        {"handheld new current record", H, {R(1, "c")}, {}, 2, {}, {}, {}, {}, {}, "1c", "1c", "add 1c"},
        {"handheld current record deleted remotely", H, {R(1, "c")}, {}, 2, {}, {1}, {}, {}, {}, "", "", "", "",
            "0,1,0"},
        {"handheld new remote record", H, {}, {R(2, "r")}, 2, {}, {}, {}, {}, {}, "2r", "2r", "", "", "1,0,0"},
        {"handheld local-only here and earlier", H, {}, {R(2, "r").at(200)}, 2, {}, {}, {R(2, "l").flags(0x10)}, {}, {},
            "2r", "2r", "", "", "1,0,0"},
        {"handheld local-only here and not earlier, remote local-only", H, {}, {R(2, "r").flags(0x10).attached()}, 2,
            {}, {}, {R(2, "l").at(200).flags(0x10)}, {}, {}, "", "", "remove 2r/f16", "delRemote:2"},
        {"handheld remote local-only", H, {R(4, "c")}, {R(4, "r").flags(0x10)}, 2, {}, {}, {}, {}, {}, "", "", "", "",
            "0,0,1"},
    };
}

class TwoWayRecordMergeTest : public ::testing::TestWithParam<TwoWayCase> { };

TEST_P(TwoWayRecordMergeTest, LeavesTheListsDeviceAndCountsAsDecided)
{
    const TwoWayCase& row = GetParam();
    FakeDeviceDatabase device;
    device.answers.insert(QStringLiteral("readAllDeletedRecordsFromDB"), QVariantList{QVariant(row.deletedRemote)});
    device.answers.insert(
        QStringLiteral("attachmentModifiedRecordDUIDs"), QVariantList{QVariant(row.attachmentModified)});
    device.answers.insert(QStringLiteral("readAllAndroidLocalRecordsFromDB"), QVariantList{QVariant(row.androidLocal)});
    auto side = std::make_shared<FakeCurrentSide>();
    side->deleted = row.deletedCurrent;
    side->all = row.current + row.onlyInAll;

    TessarinDataBaseSync engine;
    engine.setMIsiPhoneSync(true);
    engine.setCurrentSideForTesting(side);
    engine.setClockForTesting([] { return kMergeNow; });
    SyncRecordList current = syncRecordsFrom(row.current);
    const SyncRecordList remote = syncRecordsFrom(row.remote);
    SyncRecordList out;
    int result = -1;
    switch (row.kind) {
    case MergeKind::IPhone:
        engine.setRemoteiPhoneDataBase(&device);
        result = engine.compareRecordsWithTimeStampForIPhoneWhileSync(current, remote, row.rule, out);
        break;
    case MergeKind::Android:
        engine.setRemoteiPhoneDataBase(&device);
        result = engine.compareRecordsWithTimeStampForAndroidWhileSync(current, remote, row.rule, out);
        break;
    case MergeKind::Handheld:
        engine.setMIsBlackBerrySync(true);
        engine.setRemoteBlackBerryDataBase(&device);
        result = engine.compareRecordsWithTimeStampForBBWhileSync(current, remote, row.rule, out);
        break;
    }

    EXPECT_EQ(result, 0);
    EXPECT_EQ(mergeSummary(current).toStdString(), row.currentAfter) << "C after";
    EXPECT_EQ(mergeSummary(out).toStdString(), row.out) << "OUT";
    EXPECT_EQ(mergeDeviceCalls(device).toStdString(), row.device) << "device calls";
    EXPECT_EQ(mergeAttachmentLists(engine).toStdString(), row.attachments) << "attachment lists";
    EXPECT_EQ(mergeIds(side->results).toStdString(), row.counts) << "added, deleted, modified";
    EXPECT_EQ(side->applied.join(QLatin1Char(' ')).toStdString(), row.applied) << "facade applies";
}

INSTANTIATE_TEST_SUITE_P(IPhone, TwoWayRecordMergeTest, ::testing::ValuesIn(iPhoneCases()));
INSTANTIATE_TEST_SUITE_P(AndroidAndHandheld, TwoWayRecordMergeTest, ::testing::ValuesIn(androidAndHandheldCases()));

// A file session has no device: what stays on the other side must be in the list it is rewritten from.
TEST(FileSessionRecordMergeTest, RecordsTakenFromTheOtherFileStayInItsList)
{
    for (const MergeKind kind : {MergeKind::IPhone, MergeKind::Handheld}) {
        auto side = std::make_shared<FakeCurrentSide>();
        side->deleted = {3};
        side->all = {QVariant(R(3, "x").flags(0x02))};
        TessarinDataBaseSync engine;
        engine.setCurrentSideForTesting(side);
        SyncRecordList current;
        const SyncRecordList remote = syncRecordsFrom({R(2, "r"), R(3, "r").at(200)});
        SyncRecordList out;
        if (kind == MergeKind::IPhone)
            (void)engine.compareRecordsWithTimeStampForIPhoneWhileSync(current, remote, 2, out);
        else
            (void)engine.compareRecordsWithTimeStampForBBWhileSync(current, remote, 2, out);
        EXPECT_EQ(mergeSummary(current), QStringLiteral("2r 3r"));
        EXPECT_EQ(mergeSummary(out), QStringLiteral("2r 3r"));
    }
}

// What a file session decides where the two files would otherwise not settle: the other file is written from the
// result list, so it must end with what the current file ends with, less what it keeps to itself.
struct FileSettleCase {
    const char* name;
    QVariantList current;
    QVariantList remote;
    int rule = TessarinDataBaseSync::kLatestWins;
    QVariantList deletedCurrent = {}; // Dc
    QVariantList onlyInAll = {}; // ALL beyond the current list
    const char* currentAfter = "";
    const char* out = "";
    const char* attachments = "";
};

void PrintTo(const FileSettleCase& row, std::ostream* os)
{
    *os << row.name;
}

std::vector<FileSettleCase> fileSettleCases()
{
    const QVariant half(1.5);
    const QVariant text(QStringLiteral("k1"));
    return {
        {"equal stamps: the current copy goes to both files", {R(4, "c").attached().palm(8)},
            {R(4, "r").attached().palm(9)}, 2, {}, {}, "4c/p9/d", "4c/p9/d", "dest:4 delRemote:4"},
        {"equal stamps, current wins", {R(4, "c")}, {R(4, "r")}, 0, {}, {}, "4c", "4c"},
        {"equal stamps, remote wins", {R(4, "c")}, {R(4, "r")}, 1, {}, {}, "4r", "4r"},
        {"id not whole, on both sides", {R(0, "c").id(half)}, {R(0, "c").id(half)}, 2, {}, {}, "1.5c", "1.5c"},
        {"id not whole, remote later", {R(0, "c").id(half)}, {R(0, "r").id(half).at(200)}, 2, {}, {}, "1.5r", "1.5r"},
        {"id not whole, as text on the other side", {R(0, "c").id(half)}, {R(0, "r").id(QStringLiteral("1.5")).at(200)},
            2, {}, {}, "1.5r", "1.5r"},
        {"text id, current later", {R(0, "c").id(text).at(200)}, {R(0, "r").id(text)}, 2, {}, {}, "k1c", "k1c"},
        {"text id, taken from the other file", {}, {R(0, "r").id(text)}, 2, {}, {}, "k1r", "k1r"},
        {"remote local-only, current copy", {R(4, "c")}, {R(4, "r").flags(0x10)}, 2, {}, {}, "", "4r/f16"},
        {"remote local-only with an attachment, new here", {}, {R(6, "r").flags(0x10).attached()}, 2, {}, {}, "",
            "6r/f16"},
        {"remote local-only with an attachment, current copy", {R(4, "c").attached()},
            {R(4, "r").flags(0x10).attached()}, 2, {}, {}, "", "4r/f16", "delSrc:4"},
        {"remote local-only, deleted here", {}, {R(3, "r").flags(0x10).attached()}, 2, {3},
            {R(3, "x").at(200).flags(0x02)}, "", "3r/f16"},
        {"remote local-only, local-only here and not earlier", {}, {R(2, "r").flags(0x10).attached()}, 2, {},
            {R(2, "l").at(200).flags(0x10)}, "", "2r/f16"},
        {"remote local-only, local-only here and earlier", {}, {R(2, "r").at(200).flags(0x10)}, 2, {},
            {R(2, "l").flags(0x10)}, "", "2r/f16"},
        {"remote deleted mark, deleted here", {}, {R(3, "r").flags(0x02)}, 2, {3}, {R(3, "x").at(200).flags(0x02)}, "",
            "3r/f2"},
        {"remote deleted mark, later than the current copy", {R(3, "c")}, {R(3, "r").at(200).flags(0x02)}, 2, {}, {},
            "3r/f2", "3r/f2"},
        {"remote deleted mark, earlier than the current copy", {R(3, "c").at(200)}, {R(3, "r").flags(0x02)}, 2, {}, {},
            "3c", "3c"},
    };
}

class FileSettleMergeTest : public ::testing::TestWithParam<FileSettleCase> { };

TEST_P(FileSettleMergeTest, LeavesBothFilesWithTheSameRecords)
{
    const FileSettleCase& row = GetParam();
    for (const MergeKind kind : {MergeKind::IPhone, MergeKind::Handheld}) {
        SCOPED_TRACE(kind == MergeKind::IPhone ? "xml file" : "tdb file");
        auto side = std::make_shared<FakeCurrentSide>();
        side->deleted = row.deletedCurrent;
        side->all = row.current + row.onlyInAll;
        TessarinDataBaseSync engine;
        engine.setCurrentSideForTesting(side);
        engine.setClockForTesting([] { return kMergeNow; });
        SyncRecordList current = syncRecordsFrom(row.current);
        const SyncRecordList remote = syncRecordsFrom(row.remote);
        SyncRecordList out;
        if (kind == MergeKind::IPhone)
            (void)engine.compareRecordsWithTimeStampForIPhoneWhileSync(current, remote, row.rule, out);
        else
            (void)engine.compareRecordsWithTimeStampForBBWhileSync(current, remote, row.rule, out);
        EXPECT_EQ(mergeSummary(current).toStdString(), row.currentAfter) << "C after";
        EXPECT_EQ(mergeSummary(out).toStdString(), row.out) << "OUT";
        EXPECT_EQ(mergeAttachmentLists(engine).toStdString(), row.attachments) << "attachment lists";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, FileSettleMergeTest, ::testing::ValuesIn(fileSettleCases()));

// --- One-way merge ---

struct OneWayCase {
    const char* name;
    QVariantList target;
    QVariantList source;
    int rule;
    const char* targetAfter;
    const char* attachments;
};

void PrintTo(const OneWayCase& row, std::ostream* os)
{
    *os << row.name;
}

const QString kOneWayLater = QStringLiteral("2026-01-02 10:00:00 +0000");
const QString kOneWayEarlier = QStringLiteral("2026-01-02 09:00:00 +0000");
// 08:00 in UTC: earlier than kOneWayEarlier, though its clock reads later.
const QString kOneWayEarlierByOffset = QStringLiteral("2026-01-02 10:00:00 +0200");

std::vector<OneWayCase> oneWayCases()
{
    return {
        {"unmatched, any rule", {R(5, "t")}, {R(6, "s").attached()}, 0, "5t 6s/d", "src:6"},
        {"unmatched, latest wins", {R(5, "t")}, {R(6, "s")}, 2, "5t 6s", ""},
        {"identical, not taken", {R(5, "t").attached()}, {R(5, "t").attached()}, 1, "5t", ""},
        {"matched, target wins", {R(5, "t").attached()}, {R(6, "s"), R(5, "s").attached()}, 0, "5t 6s", ""},
        {"matched, source wins", {R(5, "t").attached()}, {R(5, "s").attached()}, 1, "5s/d", "src:5 delSrc:5"},
        {"matched, source wins, attachment on the target only", {R(5, "t").attached()}, {R(5, "s")}, 1, "5s",
            "delSrc:5"},
        {"matched, source wins, attachment on the source only", {R(5, "t")}, {R(5, "s").attached()}, 1, "5s/d",
            "src:5"},
        {"latest wins, source date later", {R(5, "t").date(kOneWayEarlier)}, {R(5, "s").date(kOneWayLater)}, 2, "5s",
            ""},
        {"latest wins, source date earlier", {R(5, "t").date(kOneWayLater)}, {R(5, "s").date(kOneWayEarlier)}, 2, "5t",
            ""},
        {"latest wins, source earlier by its offset", {R(5, "t").date(kOneWayEarlier)},
            {R(5, "s").date(kOneWayEarlierByOffset)}, 2, "5t", ""},
        {"latest wins, source date empty", {R(5, "t").date(kOneWayEarlier)}, {R(5, "s").date(QString())}, 2, "5t", ""},
        {"latest wins, target date empty", {R(5, "t").date(QString())}, {R(5, "s").date(kOneWayLater)}, 2, "5t", ""},
        {"latest wins, source date not a date", {R(5, "t").date(kOneWayEarlier)},
            {R(5, "s").date(QStringLiteral("yesterday"))}, 2, "5t", ""},
        {"latest wins, later with attachments on both sides", {R(5, "t").date(kOneWayEarlier).attached()},
            {R(5, "s").date(kOneWayLater).attached()}, 2, "5s/d", "src:5 delSrc:5"},
        {"target wins, later date", {R(5, "t").date(kOneWayEarlier)}, {R(5, "s").date(kOneWayLater)}, 0, "5t", ""},
        // Taken once already: the target's copy carries the mark of its own attachment, and an id that is no whole
        // number still matches.
        {"taken before, marked", {R(5, "s").attached().marked()}, {R(5, "s").attached()}, 1, "5s/d", ""},
        {"id not whole, taken before", {R(0, "s").id(1.5).attached().marked()}, {R(0, "s").id(1.5).attached()}, 1,
            "1.5s/d", ""},
        {"id not whole, source wins", {R(0, "t").id(QStringLiteral("k"))}, {R(0, "s").id(QStringLiteral("k"))}, 1, "ks",
            ""},
    };
}

class OneWayRecordMergeTest : public ::testing::TestWithParam<OneWayCase> { };

TEST_P(OneWayRecordMergeTest, TakesTheSourceRecordWhereTheRuleSays)
{
    const OneWayCase& row = GetParam();
    TessarinDataBaseSync engine;
    SyncRecordList target = syncRecordsFrom(row.target);
    EXPECT_EQ(engine.compareRecords(target, syncRecordsFrom(row.source), row.rule), 0);
    EXPECT_EQ(mergeSummary(target).toStdString(), row.targetAfter);
    EXPECT_EQ(mergeAttachmentLists(engine).toStdString(), row.attachments);
}

INSTANTIATE_TEST_SUITE_P(Rules, OneWayRecordMergeTest, ::testing::ValuesIn(oneWayCases()));

TEST(RecordMatchingTest, FindsTheFirstRecordWithTheSameNumberAndMarksAttachmentsAsTheirOwn)
{
    const QVariantList list{R(7, "a"), QVariantMap{{fieldKey(0), QStringLiteral("no id")}}};
    const QVariantList other{QVariantMap{}, R(8, "b"), QVariantMap{{kRecordUniqueID, 7.0}}, R(7, "c")};
    EXPECT_EQ(TessarinDataBaseSync::findMatchingRecord(list, 0, other), 2);
    EXPECT_EQ(TessarinDataBaseSync::findMatchingRecord(list, 1, other), TessarinDataBaseSync::kNotFound);
    EXPECT_EQ(TessarinDataBaseSync::findMatchingRecord(list, 5, other), TessarinDataBaseSync::kNotFound);
    EXPECT_EQ(TessarinDataBaseSync::findMatchingRecord(other, 1, list), TessarinDataBaseSync::kNotFound);

    // An id that is no whole number matches the same value, as a number or a text; no id and NaN match nothing.
    const QVariantList odd{
        R(0, "a").id(1.5), R(0, "b").id(QStringLiteral("k")), QVariantMap{{kRecordUniqueID, qQNaN()}}};
    const QVariantList oddOther{R(0, "x").id(QStringLiteral("k")), R(0, "y").id(QStringLiteral("1.5")),
        QVariantMap{{kRecordUniqueID, qQNaN()}}, R(1, "z")};
    EXPECT_EQ(TessarinDataBaseSync::findMatchingRecord(odd, 0, oddOther), 1);
    EXPECT_EQ(TessarinDataBaseSync::findMatchingRecord(odd, 1, oddOther), 0);
    EXPECT_EQ(TessarinDataBaseSync::findMatchingRecord(odd, 2, oddOther), TessarinDataBaseSync::kNotFound);

    QVariantMap record = R(9, "a").attached();
    TessarinDataBaseSync::duplicaeAttachment(record);
    EXPECT_EQ(mergeSummary(record), QStringLiteral("9a/d"));
    EXPECT_EQ(record.value(kKeyAttachment).toMap().value(kAttachmentName).toString(), QStringLiteral("a.txt"));
}

} // namespace
