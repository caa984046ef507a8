#include "MergeCases.h"

#include <gtest/gtest.h>

namespace {

using R = MergeRec;

QVariantMap dispatchContent(const QVariantList& records, const QVariantList& details = {})
{
    return {{kSyncCategories, QVariantList{QVariantMap{{kItemUID, QStringLiteral("C1")}}}},
        {kSyncTypes, QVariantList{QVariantMap{{kItemUID, QStringLiteral("T1")}}}}, {kSyncRecords, records},
        {kViewdDetails, details}};
}

QVariantMap dispatchViewed(const QVariant& id)
{
    return {{kRecordUniqueID, id}, {kVisitedDate, 1}, {kAddedDate, 2}};
}

// A file-session engine on a fake current side.
struct DispatchEngine {
    DispatchEngine()
    {
        engine.setCurrentSideForTesting(side);
        engine.setClockForTesting([] { return kMergeNow; });
    }
    std::shared_ptr<FakeCurrentSide> side = std::make_shared<FakeCurrentSide>();
    TessarinDataBaseSync engine;
};

struct DispatchRuleCase {
    int mode;
    int rule;
    const char* currentRecords;
    const char* remoteRecords;
};

void PrintTo(const DispatchRuleCase& row, std::ostream* os)
{
    *os << "mode " << row.mode << " rule " << row.rule;
}

class MergeDispatchRuleTest : public ::testing::TestWithParam<DispatchRuleCase> { };

// "Current Wins" keeps the current database's copy whichever way content flows.
TEST_P(MergeDispatchRuleTest, TheRuleNamesTheSameSideInEveryMode)
{
    const DispatchRuleCase& row = GetParam();
    DispatchEngine made;
    QVariantMap current = dispatchContent({R(4, "c").at(100)});
    QVariantMap remote = dispatchContent({R(4, "r").at(200)});
    EXPECT_EQ(made.engine.syncDictionaryForIPhone(current, remote, row.mode, row.rule), 0);
    EXPECT_EQ(mergeSummary(current.value(kSyncRecords).toList()), QString::fromUtf8(row.currentRecords));
    EXPECT_EQ(mergeSummary(remote.value(kSyncRecords).toList()), QString::fromUtf8(row.remoteRecords));
}

INSTANTIATE_TEST_SUITE_P(Modes, MergeDispatchRuleTest,
    ::testing::Values(DispatchRuleCase{0, 0, "4c", "4c"}, DispatchRuleCase{0, 1, "4c", "4r"},
        DispatchRuleCase{1, 0, "4c", "4r"}, DispatchRuleCase{1, 1, "4r", "4r"}, DispatchRuleCase{2, 0, "4c", "4c"},
        DispatchRuleCase{2, 1, "4r", "4r"}, DispatchRuleCase{2, 2, "4r", "4r"},
        // An unknown mode merges both ways.
        DispatchRuleCase{7, 2, "4r", "4r"}));

TEST(MergeDispatchTest, TheTwoWayModeWritesBothSides)
{
    DispatchEngine made;
    QVariantMap current =
        dispatchContent({R(1, "c"), R(2, "c")}, {dispatchViewed(QStringLiteral("1")), dispatchViewed(7)});
    QVariantMap remote = dispatchContent({R(2, "c"), R(3, "r")}, {dispatchViewed(1), dispatchViewed(9)});
    remote.insert(kSyncCategories, QVariantList{QVariantMap{{kItemUID, QStringLiteral("C2")}}});
    remote.insert(kSyncTypes, QVariantList{QVariantMap{{kItemUID, QStringLiteral("T2")}}});

    EXPECT_EQ(made.engine.syncDictionaryForIPhone(current, remote, 2, 2), 0);
    EXPECT_EQ(mergeSummary(current.value(kSyncRecords).toList()), QStringLiteral("1c 2c 3r"));
    // The remote side gets the current categories and types and the result list.
    EXPECT_EQ(remote.value(kSyncCategories), current.value(kSyncCategories));
    EXPECT_EQ(remote.value(kSyncTypes), current.value(kSyncTypes));
    EXPECT_EQ(mergeSummary(remote.value(kSyncRecords).toList()), QStringLiteral("1c 2c 3r"));
    // Viewed details by their id as text: "1" and 1 are the same record.
    EXPECT_EQ(current.value(kViewdDetails).toList(),
        (QVariantList{dispatchViewed(QStringLiteral("1")), dispatchViewed(7), dispatchViewed(9)}));
    EXPECT_EQ(
        remote.value(kViewdDetails).toList(), (QVariantList{dispatchViewed(1), dispatchViewed(9), dispatchViewed(7)}));
    EXPECT_EQ(made.side->results, (QVariantList{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")}));

    // The handheld merge leaves viewed details alone.
    DispatchEngine handheld;
    QVariantMap handheldCurrent = dispatchContent({R(1, "c")}, {dispatchViewed(7)});
    QVariantMap handheldRemote = dispatchContent({}, {dispatchViewed(9)});
    EXPECT_EQ(handheld.engine.syncDictionaryForBB(handheldCurrent, handheldRemote, 2, 2), 0);
    EXPECT_EQ(handheldCurrent.value(kViewdDetails).toList(), QVariantList{dispatchViewed(7)});
    EXPECT_EQ(handheldRemote.value(kViewdDetails).toList(), QVariantList{dispatchViewed(9)});
}

// How many records of the list have the title.
int titled(const QVariantMap& content, const QString& title)
{
    int count = 0;
    for (const QVariant& record : content.value(kSyncRecords).toList())
        count += record.toMap().value(fieldKey(0)).toString() == title ? 1 : 0;
    return count;
}

// A record without any id, on one side or the other or on both alike, in every mode: merged again and again, each
// side ends with it once, whether or not its side is written back (a one-way merge's source is not).
TEST(MergeDispatchTest, ARecordWithoutAnIdIsTakenOnce)
{
    const QVariantMap withoutId{{fieldKey(0), QStringLiteral("no id")}, {kItemTimestamp, 100.0}};
    const struct {
        const char* name;
        bool inCurrent;
        bool inRemote;
    } places[] = {{"current", true, false}, {"remote", false, true}, {"both", true, true}};
    for (const int mode : {0, 1, 2}) {
        for (const auto& place : places) {
            SCOPED_TRACE(std::string("mode ") + std::to_string(mode) + ", " + place.name);
            QVariantList currentList{R(1, "c").at(50)};
            QVariantList remoteList{R(2, "r").at(50)};
            if (place.inCurrent)
                currentList.append(withoutId);
            if (place.inRemote)
                remoteList.append(withoutId);
            QVariantMap current = dispatchContent(currentList);
            QVariantMap remote = dispatchContent(remoteList);
            for (int pass = 0; pass < 3; ++pass) {
                SCOPED_TRACE(pass);
                DispatchEngine made;
                QVariantMap nextCurrent = current;
                QVariantMap nextRemote = remote;
                ASSERT_EQ(made.engine.syncDictionaryForBB(nextCurrent, nextRemote, mode, 2), 0);
                // Only the written sides keep what the merge made of them.
                if (mode != 0)
                    current = nextCurrent;
                if (mode != 1)
                    remote = nextRemote;
                const bool reachesCurrent = place.inCurrent || mode != 0;
                const bool reachesRemote = place.inRemote || mode != 1;
                EXPECT_EQ(titled(mode != 0 ? current : nextCurrent, QStringLiteral("no id")), reachesCurrent ? 1 : 0);
                EXPECT_EQ(titled(mode != 1 ? remote : nextRemote, QStringLiteral("no id")), reachesRemote ? 1 : 0);
            }
        }
    }
}

TEST(MergeDispatchTest, CountsWhatHappenedToTheCurrentDatabase)
{
    {
        DispatchEngine made;
        QVariantMap current = dispatchContent({R(1, "c"), R(2, "c")});
        QVariantMap remote = current;
        const QVariantMap before = current;
        EXPECT_EQ(made.engine.syncDictionaryForIPhone(current, remote, 2, 2), 0);
        EXPECT_EQ(current.value(kSyncRecords), before.value(kSyncRecords));
        EXPECT_EQ(remote.value(kSyncRecords), before.value(kSyncRecords));
        EXPECT_EQ(made.side->results, (QVariantList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
    }
    DispatchEngine made;
    QVariantMap current = dispatchContent({R(1, "c")});
    QVariantMap remote = dispatchContent({R(1, "r").at(200), R(5, "r"), R(6, "r")});
    EXPECT_EQ(made.engine.syncDictionaryForIPhone(current, remote, 2, 2), 0);
    EXPECT_EQ(made.side->results, (QVariantList{QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("1")}));
}

TEST(MergeDispatchTest, ReportsProgressToItsTargetOnly)
{
    QList<QVariantMap> reports;
    DispatchEngine made;
    made.engine.setMProgressReporter([&reports](const QVariantMap& report) { reports.append(report); });
    QVariantMap current = dispatchContent({R(1, "c"), R(2, "c")});
    QVariantMap remote = dispatchContent({R(3, "r"), R(4, "r")});

    // No target: nothing is reported.
    EXPECT_EQ(made.engine.syncDictionaryForIPhone(current, remote, 2, 2), 0);
    EXPECT_TRUE(reports.isEmpty());

    // A file session counts its steps afresh; a dispatch alone goes on counting.
    DispatchEngine counting;
    counting.engine.setMProgressReporter([&reports](const QVariantMap& report) { reports.append(report); });
    const int target = 0;
    counting.engine.setMProgressReporterTarget(&target);
    counting.engine.setMProgressReporterUserInfo({{QStringLiteral("Row"), 3}});
    // Two records expected, three steps taken (the dispatch's own and one per record): the last would be 100.
    current = {{kSyncRecords, QVariantList{R(1, "c"), R(2, "c")}}};
    remote = {{kSyncRecords, QVariantList{R(3, "r"), R(4, "r")}}};
    EXPECT_EQ(counting.engine.syncDictionaryForIPhone(current, remote, 1, 1), 0);
    ASSERT_EQ(reports.size(), 3);
    EXPECT_EQ(reports.at(1).value(QStringLiteral("PercentageCompleted")).toFloat(), 50.0f);
    EXPECT_EQ(reports.at(2).value(QStringLiteral("PercentageCompleted")).toFloat(), 99.5f);
    for (const QVariantMap& report : reports) {
        EXPECT_EQ(report.value(QStringLiteral("Row")).toInt(), 3);
        EXPECT_LE(report.value(QStringLiteral("PercentageCompleted")).toFloat(), 99.5f);
    }
    EXPECT_EQ(counting.engine.mProgressReporterUserInfo().value(QStringLiteral("Row")).toInt(), 3);
    EXPECT_FALSE(counting.engine.mProgressReporterUserInfo().contains(QStringLiteral("PercentageCompleted")));

    // Nothing expected: no per cent at all rather than a division by nothing.
    reports.clear();
    QVariantMap empty;
    QVariantMap emptyRemote;
    EXPECT_EQ(counting.engine.syncDictionaryForIPhone(empty, emptyRemote, 0, 0), 0);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.front().value(QStringLiteral("PercentageCompleted")).toFloat(), 0.0f);
}

// A merge of many records reports each whole per cent it reaches once, rising, in every mode: a report for every
// record would queue thousands of repaints of the sheet behind the merge.
TEST(MergeDispatchTest, ReportsEachWholePercentOnceOverManyRecords)
{
    QVariantList currentRecords;
    QVariantList remoteRecords;
    for (int id = 1; id <= 1500; ++id) {
        currentRecords.append(R(id, "c"));
        remoteRecords.append(R(id + 1500, "r"));
    }
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        QList<int> percents;
        DispatchEngine made;
        made.engine.setMProgressReporter([&percents](const QVariantMap& report) {
            percents.append(int(report.value(QStringLiteral("PercentageCompleted")).toFloat()));
        });
        const int target = 0;
        made.engine.setMProgressReporterTarget(&target);
        QVariantMap current = dispatchContent(currentRecords);
        QVariantMap remote = dispatchContent(remoteRecords);
        EXPECT_EQ(made.engine.syncDictionaryForIPhone(current, remote, mode, 2), 0);
        // A step is far less than one per cent here, so every whole per cent up to the last is reported, once.
        // The two-way merge counts both sides' records but steps through the other side's only: it ends near half.
        ASSERT_GE(percents.size(), mode == 2 ? 49 : 99);
        ASSERT_LE(percents.size(), 100);
        for (qsizetype i = 0; i < percents.size(); ++i)
            EXPECT_EQ(percents.at(i), i);
    }
}

} // namespace
