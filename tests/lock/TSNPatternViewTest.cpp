#include "support/GridMouse.h"

#include "lock/PatternDelegates.h"
#include "lock/TSNPatternView.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct PatternRecordingDelegate : PatternViewDelegate {
    void touchEndedWithString(const QString& pattern) override { reported.push_back(pattern); }
    std::vector<QString> reported;
};

// The centre of a dot of the grid, found through the dot itself.
QPointF centreOf(const TSNPatternView& view, int dot)
{
    return QRectF(view.viewWithTag(dot)->geometry()).center();
}

// Draws a path over the given dots: a press on the first one, moves with the button held through each dot (and
// half-way between consecutive ones), a release on the last.
void drawPath(TSNPatternView& view, const std::vector<int>& dots)
{
    GridMouse::press(view, centreOf(view, dots.front()));
    QPointF previous = centreOf(view, dots.front());
    for (int dot : dots) {
        const QPointF centre = centreOf(view, dot);
        GridMouse::drag(view, (previous + centre) / 2);
        GridMouse::drag(view, centre);
        previous = centre;
    }
    GridMouse::release(view, previous);
}

struct PathCase {
    const char* name;
    std::vector<int> dots; // empty: a click without a drag
    bool disabled;
    QString reported; // empty: nothing
    QList<int> bars;
    QList<int> arrows;
};

class PatternViewPaths : public ::testing::TestWithParam<PathCase> { };

TEST_P(PatternViewPaths, ReportsTheJoinedDotsAndShowsTheirBarsAndArrows)
{
    const PathCase& c = GetParam();
    TSNPatternView view;
    PatternRecordingDelegate delegate;
    view.setDelegate(&delegate);
    view.setMDisable(c.disabled);

    if (c.dots.empty()) {
        GridMouse::press(view, centreOf(view, 5));
        GridMouse::release(view, centreOf(view, 5));
    } else {
        drawPath(view, c.dots);
    }

    if (c.reported.isEmpty()) {
        EXPECT_TRUE(delegate.reported.empty());
    } else {
        ASSERT_EQ(delegate.reported.size(), 1u);
        EXPECT_EQ(delegate.reported.front(), c.reported);
        EXPECT_EQ(view.dotImageName(c.reported.back().digitValue()), "Circle_Gr.png");
    }
    EXPECT_EQ(view.shownBarTags(), c.bars);
    EXPECT_EQ(view.shownArrowTags(), c.arrows);
}

INSTANTIATE_TEST_SUITE_P(Table, PatternViewPaths,
    ::testing::Values(PathCase{"ClickWithoutDrag", {}, false, {}, {}, {}},
        PathCase{"SmallMoveInsideOneDot", {5}, false, "5", {}, {}},
        PathCase{"SkipsANonNeighbour", {1, 6, 5, 6}, false, "156", {15, 56}, {115, 156}},
        PathCase{"UsesADotOnce", {1, 2, 3, 2}, false, "123", {12, 23}, {112, 123}},
        PathCase{"LeftwardsJoin", {3, 2}, false, "32", {23}, {-123}},
        PathCase{"RightwardsJoin", {2, 3}, false, "23", {23}, {123}},
        PathCase{"NeighbourPath", {1, 2, 3, 6, 9}, false, "12369", {12, 23, 36, 69}, {112, 123, 136, 169}},
        PathCase{"DisabledIgnoresThePath", {1, 2, 3, 6, 9}, true, {}, {}, {}}),
    [](const ::testing::TestParamInfo<PathCase>& param) { return std::string(param.param.name); });

TEST(PatternView, SmallMoveInsideADotReportsItAlone)
{
    TSNPatternView view;
    PatternRecordingDelegate delegate;
    view.setDelegate(&delegate);
    const QPointF centre = centreOf(view, 5);
    GridMouse::press(view, centre);
    GridMouse::drag(view, centre + QPointF(2, 1));
    GridMouse::drag(view, centre + QPointF(3, 3));
    GridMouse::release(view, centre + QPointF(3, 3));
    EXPECT_EQ(delegate.reported, std::vector<QString>{"5"});
}

TEST(PatternView, NextPressHidesEveryBarAndArrowAndRestsTheDots)
{
    TSNPatternView view;
    PatternRecordingDelegate delegate;
    view.setDelegate(&delegate);
    drawPath(view, {7, 5, 3, 2});
    ASSERT_EQ(delegate.reported, std::vector<QString>{"7532"});
    for (int dot : {7, 5, 3, 2})
        EXPECT_EQ(view.dotImageName(dot), "Circle_Gr.png") << dot;

    GridMouse::press(view, centreOf(view, 9));
    EXPECT_TRUE(view.touchArray().isEmpty());
    EXPECT_TRUE(view.shownBarTags().isEmpty());
    EXPECT_TRUE(view.shownArrowTags().isEmpty());
    for (int dot = 1; dot <= 9; ++dot)
        EXPECT_EQ(view.dotImageName(dot), "Circle_Transparent.png") << dot;
    for (int tag : {35, 57, 23, -135, -157, -123}) {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view.viewWithTag(tag)->graphicsEffect());
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->opacity(), 0.0) << tag;
    }
    // A press and release alone after a shown path report nothing.
    GridMouse::release(view, centreOf(view, 9));
    EXPECT_EQ(delegate.reported.size(), 1u);
}

TEST(PatternView, DisabledGridIgnoresDragAndReleaseButAPressStillClears)
{
    TSNPatternView view;
    PatternRecordingDelegate delegate;
    view.setDelegate(&delegate);
    drawPath(view, {4, 5});
    view.setMDisable(true);
    GridMouse::press(view, centreOf(view, 1));
    GridMouse::drag(view, centreOf(view, 1));
    GridMouse::drag(view, centreOf(view, 2));
    GridMouse::release(view, centreOf(view, 2));
    EXPECT_EQ(delegate.reported, std::vector<QString>{"45"});
    EXPECT_TRUE(view.touchArray().isEmpty());
    EXPECT_TRUE(view.shownBarTags().isEmpty());
}

TEST(PatternView, BarTagIsTenTimesTheSmallerPlusTheLarger)
{
    EXPECT_EQ(TSNPatternView::giveBarTagForTag1(5, 1), 15);
    EXPECT_EQ(TSNPatternView::giveBarTagForTag1(1, 5), 15);
    EXPECT_EQ(TSNPatternView::giveBarTagForTag1(9, 8), 89);
}

// Every bar and arrow of the neighbour table exists, with the picture of its direction.
TEST(PatternView, EveryJoinHasItsBarAndBothArrows)
{
    TSNPatternView view;
    const struct {
        int bar;
        const char* barImage;
        const char* forward;
        const char* backward;
    } joins[] = {{12, "horiBar_Gr.png", "Arrow2_Gr.png", "Arrow6_Gr.png"},
        {14, "VertiBar_Gr.png", "Arrow4_Gr.png", "Arrow8_Gr.png"},
        {15, "LeftAngle_Gr.png", "Arrow3_Gr.png", "Arrow7_Gr.png"},
        {24, "RightAngle_Gr.png", "Arrow5_Gr.png", "Arrow1_Gr.png"},
        {89, "horiBar_Gr.png", "Arrow2_Gr.png", "Arrow6_Gr.png"},
        {69, "VertiBar_Gr.png", "Arrow4_Gr.png", "Arrow8_Gr.png"},
        {59, "LeftAngle_Gr.png", "Arrow3_Gr.png", "Arrow7_Gr.png"},
        {68, "RightAngle_Gr.png", "Arrow5_Gr.png", "Arrow1_Gr.png"}};
    for (const auto& join : joins) {
        ASSERT_NE(view.viewWithTag(join.bar), nullptr) << join.bar;
        EXPECT_EQ(view.viewWithTag(join.bar)->property("imageName").toString(), join.barImage);
        EXPECT_EQ(view.viewWithTag(join.bar + 100)->property("imageName").toString(), join.forward);
        EXPECT_EQ(view.viewWithTag(-(join.bar + 100))->property("imageName").toString(), join.backward);
        EXPECT_FALSE(view.viewWithTag(join.bar)->pixmap().isNull()) << join.bar;
    }
    EXPECT_EQ(view.viewWithTag(13), nullptr);
    EXPECT_EQ(view.viewWithTag(19), nullptr);
}

} // namespace
