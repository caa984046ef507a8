#include "editors/DetailsRowGeometry.h"

#include <gtest/gtest.h>

#include <climits>

using namespace DetailsRowGeometry;

namespace {

struct ActionBarCase {
    const char* name;
    bool showActionButtons;
    bool showOpen;
    std::optional<int> openX;
    int copyX;
    std::optional<int> generateX;
    std::optional<int> maskX;
};

class ActionBarTest : public ::testing::TestWithParam<ActionBarCase> { };

// A bar of 288 with buttons of 72: Mask at the right end, Generate before it, Copy and Open each overlapping the
// button on their right by 5.
TEST_P(ActionBarTest, ButtonsRunOpenCopyGenerateMaskFromTheRightEnd)
{
    const ActionBarCase& c = GetParam();
    const ActionBarLayout layout = actionBarLayout({288, 72, c.showActionButtons, c.showOpen});
    EXPECT_EQ(layout.openX, c.openX);
    EXPECT_EQ(layout.copyX, c.copyX);
    EXPECT_EQ(layout.generateX, c.generateX);
    EXPECT_EQ(layout.maskX, c.maskX);
    EXPECT_EQ(layout.leftmostX, c.openX.value_or(c.copyX));
}

INSTANTIATE_TEST_SUITE_P(Layouts, ActionBarTest,
    ::testing::Values(ActionBarCase{"all_four", true, true, 10, 77, 144, 216},
        ActionBarCase{"no_address", true, false, std::nullopt, 77, 144, 216},
        ActionBarCase{"copy_alone_at_the_end", false, false, std::nullopt, 216, std::nullopt, std::nullopt},
        ActionBarCase{"open_and_copy", false, true, 149, 216, std::nullopt, std::nullopt}),
    [](const ::testing::TestParamInfo<ActionBarCase>& testCase) { return std::string(testCase.param.name); });

TEST(DetailsRowGeometryTest, LabelIsItsTextPlusTenOrReachesFiveBeforeTheBarInEditMode)
{
    EXPECT_EQ(labelWidth(false, 57, 10, 300), 67);
    EXPECT_EQ(labelWidth(true, 57, 10, 300), 285);
    // Never narrower than its text, however close the bar stands.
    EXPECT_EQ(labelWidth(true, 57, 10, 12), 67);
    EXPECT_EQ(labelWidth(true, 0, 10, 12), 10);
}

TEST(DetailsRowGeometryTest, TitleHeightIsThirtyBelow23AndTheTextHeightFromThere)
{
    EXPECT_EQ(titleHeight(0), 30);
    EXPECT_EQ(titleHeight(22), 30);
    EXPECT_EQ(titleHeight(23), 23);
    EXPECT_EQ(titleHeight(66), 66);
    EXPECT_EQ(titleWrapWidth(10, 48, 380), 322);
    EXPECT_EQ(titleWrapWidth(10, 48, 40), 0);
}

TEST(DetailsRowGeometryTest, TitleStartsAtTheIconsTopAndTheDateEndsTwentyBelowIt)
{
    const QRect icon(10, 10, 48, 48);
    const TitleFrames frames = titleFrames(icon, QRect(66, 99, 300, 5), 66, QRect(66, 0, 300, 16));
    EXPECT_EQ(frames.title, QRect(66, 10, 300, 66));
    // Bottom edges (exclusive): title 76, date 96.
    EXPECT_EQ(frames.date.top() + frames.date.height(), 76 + 20);
    EXPECT_EQ(frames.date.height(), 16);
    EXPECT_EQ(frames.date.x(), 66);
}

TEST(DetailsRowGeometryTest, GridRowsAndTheCellUnderAPoint)
{
    EXPECT_EQ(iconGridRows(0), 0);
    EXPECT_EQ(iconGridRows(328), 41);
    EXPECT_EQ(iconGridRows(331), 42);
    EXPECT_EQ(cellOfPosition(327), (GridCell{40, 7}));
    EXPECT_EQ(iconCellAt(QPoint(0, 0), 331), (GridCell{0, 0}));
    EXPECT_EQ(iconCellAt(QPoint(255, 41 * 32 + 31), 336), (GridCell{41, 7}));
    // Past the last icon, past the eighth column, outside the grid.
    EXPECT_EQ(iconCellAt(QPoint(3 * 32 + 1, 41 * 32 + 1), 331), std::nullopt);
    EXPECT_EQ(iconCellAt(QPoint(256, 0), 331), std::nullopt);
    EXPECT_EQ(iconCellAt(QPoint(5, 42 * 32), 331), std::nullopt);
    EXPECT_EQ(iconCellAt(QPoint(-1, 5), 331), std::nullopt);
}

QStringList iconNames(const QStringList& custom)
{
    QStringList names;
    for (int number = 1; number <= kMaxIcons; ++number)
        names.append(QStringLiteral("Icon%1").arg(number));
    return names + custom;
}

TEST(DetailsRowGeometryTest, NumbersFindTheirPositionWithoutOverflowAndCustomOnesByTheWholeName)
{
    const QStringList names = iconNames({"Icon110001", "Icon10001", "Icon10003"});
    EXPECT_EQ(positionOfIconNumber(1, names), 0);
    EXPECT_EQ(positionOfIconNumber(328, names), 327);
    for (long long below : {0LL, -1LL, static_cast<long long>(INT_MIN), LLONG_MIN})
        EXPECT_EQ(positionOfIconNumber(below, names), std::nullopt) << below;
    EXPECT_EQ(positionOfIconNumber(10001, names), 329);
    EXPECT_EQ(positionOfIconNumber(110001, names), 328);
    EXPECT_EQ(positionOfIconNumber(10002, names), std::nullopt);
    EXPECT_EQ(positionOfIconNumber(329, names), std::nullopt);
    EXPECT_EQ(positionOfIconNumber(5, QStringList{"Icon1"}), std::nullopt);
}

TEST(DetailsRowGeometryTest, IconNumberIsTheDigitsAfterIconOrTheWholeName)
{
    EXPECT_EQ(iconNumberFromName("Icon12"), 12);
    EXPECT_EQ(iconNumberFromName("Icon10004"), 10004);
    EXPECT_EQ(iconNumberFromName("77"), 77);
    EXPECT_EQ(iconNumberFromName("Logo"), 0);
}

} // namespace
