#include "app/MasterPasswordStep.h"
#include "app/SplitLimits.h"

#include <gtest/gtest.h>

namespace {

using MasterPasswordStep::Road;

TEST(MasterPasswordStepTest, FirstMatchingRowWins)
{
    MasterPasswordStep::State everything;
    everything.databaseUpdated = false;
    everything.shouldRunSetupWizard = false;
    everything.databaseHasPassword = true;
    everything.oldDatabaseFile = true;
    everything.olderEditionUsersImported = true;
    everything.userExistsOnCloudServer = true;
    EXPECT_EQ(MasterPasswordStep::choose(everything), Road::OldDatabaseUpgrade);
    everything.oldDatabaseFile = false;
    EXPECT_EQ(MasterPasswordStep::choose(everything), Road::ProtectedLockPanel);
    everything.databaseUpdated.reset();
    EXPECT_EQ(MasterPasswordStep::choose(everything), Road::OlderEditionLockPanel);
    everything.olderEditionUsersImported = false;
    EXPECT_EQ(MasterPasswordStep::choose(everything), Road::CloudSignIn);
    everything.userExistsOnCloudServer = false;
    EXPECT_EQ(MasterPasswordStep::choose(everything), Road::FirstPassword);
}

struct LimitRow {
    const char* name;
    SplitLimits::Split split;
    double proposed;
    double maximum;
    double minimum;
};

class SplitLimitTest : public ::testing::TestWithParam<LimitRow> { };

TEST_P(SplitLimitTest, LimitsOfEachSplit)
{
    const LimitRow& row = GetParam();
    EXPECT_EQ(SplitLimits::constrainMaxCoordinate(row.split, row.proposed), row.maximum);
    EXPECT_EQ(SplitLimits::constrainMinCoordinate(row.split, row.proposed), row.minimum);
}

INSTANTIATE_TEST_SUITE_P(Splits, SplitLimitTest,
    ::testing::Values(LimitRow{"LeftPane", SplitLimits::Split::LeftPane, 300, 210, 195},
        LimitRow{"Records", SplitLimits::Split::Records, 100, 450, 245},
        LimitRow{"Other", SplitLimits::Split::Other, 333, 333, 333}),
    [](const ::testing::TestParamInfo<LimitRow>& testCase) { return std::string(testCase.param.name); });

struct PaneRow {
    const char* name;
    double upperHeight;
    double lowerHeight;
    bool firstLayout;
    bool changed;
    double newUpperHeight;
};

class SmartTypePaneTest : public ::testing::TestWithParam<PaneRow> { };

TEST_P(SmartTypePaneTest, LowerPaneKeepsItsLeastHeight)
{
    const PaneRow& row = GetParam();
    const double divider = 1;
    const QRectF upper(0, 0, 200, row.upperHeight);
    const QRectF lower(0, row.upperHeight + divider, 200, row.lowerHeight);
    const auto panes = SplitLimits::smartTypePanes(upper, lower, divider, row.firstLayout);
    ASSERT_EQ(panes.has_value(), row.changed);
    if (!row.changed)
        return;
    EXPECT_EQ(panes->first.height(), row.newUpperHeight);
    EXPECT_EQ(panes->second.height(), 92);
    EXPECT_EQ(panes->second.top(), row.newUpperHeight + divider);
    EXPECT_EQ(panes->first.width(), 200);
    EXPECT_EQ(panes->second.width(), 200);
}

INSTANTIATE_TEST_SUITE_P(Heights, SmartTypePaneTest,
    ::testing::Values(PaneRow{"LowerBelowLeast", 300, 50, false, true, 257},
        PaneRow{"LowerJustBelowLeast", 300, 91.5, false, true, 298.5},
        PaneRow{"LowerAtLeast", 300, 92, false, false, 0}, PaneRow{"LowerAboveLeast", 300, 150, false, false, 0},
        PaneRow{"FirstLayoutOfTallLower", 300, 150, true, true, 357}),
    [](const ::testing::TestParamInfo<PaneRow>& testCase) { return std::string(testCase.param.name); });

} // namespace
