#include "support/GridMouse.h"

#include "lock/PatternDelegates.h"
#include "lock/TRLockScreen.h"
#include "lock/TSNPatternView.h"
#include "support/FakeClock.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct RecordingDelegate : LockScreenDelegate, PatternViewDelegate {
    void lockScreenDidEndWithPattern(TRLockScreen&, std::int64_t pattern) override
    {
        reported.push_back(QString::number(pattern));
    }
    void touchEndedWithString(const QString& pattern) override { reported.push_back(pattern); }
    std::vector<QString> reported;
};

// A 300-wide grid on a fake clock.
class LockScreenTest : public ::testing::Test {
protected:
    LockScreenTest() { screen.setDelegate(&delegate); }

    QPointF centre(int dot) const { return QRectF(screen.cellAtIndex(dot - 1)->geometry()).center(); }

    void drag(const std::vector<int>& dots)
    {
        QPointF previous = centre(dots.front());
        for (int dot : dots) {
            GridMouse::drag(screen, (previous + centre(dot)) / 2);
            GridMouse::drag(screen, centre(dot));
            previous = centre(dot);
        }
    }

    FakeClockScheduler clock;
    RecordingDelegate delegate;
    TRLockScreen screen{QRect(0, 0, 300, 250)};
};

TEST_F(LockScreenTest, DotCentresFollowTheRadiusAndGap)
{
    // r = 30, g = (300 - 6 * 30) / 4 = 30: x = 90 * column + 60, y = 90 * row + 30.
    const QPointF expected[9] = {
        {60, 30}, {150, 30}, {240, 30}, {60, 120}, {150, 120}, {240, 120}, {60, 210}, {150, 210}, {240, 210}};
    for (int dot = 1; dot <= 9; ++dot) {
        EXPECT_EQ(centre(dot), expected[dot - 1]) << dot;
        EXPECT_EQ(screen.cellAtIndex(dot - 1)->size(), QSize(60, 60));
    }
    EXPECT_EQ(screen.cellAtIndex(-1), nullptr);
    EXPECT_EQ(screen.cellAtIndex(9), nullptr);
}

TEST_F(LockScreenTest, EachDotsIdentifierReadsBackItsRowAndColumn)
{
    for (int index = 0; index < 9; ++index) {
        NormalCircle* cell = screen.cellAtIndex(index);
        const QString identifier = cell->objectName();
        EXPECT_EQ(identifier.toInt(), 22222 * (index / 3 + 23) + (index % 3 + 23));
        int row = -1;
        int column = -1;
        ASSERT_TRUE(TRLockScreen::rowAndColumnForIdentifier(identifier, row, column));
        EXPECT_EQ(row, index / 3);
        EXPECT_EQ(column, index % 3);
        EXPECT_EQ(screen.viewWithIdentifier(identifier), cell);
        EXPECT_EQ(screen.indexForCell(cell), index);
    }
    EXPECT_EQ(screen.indexForCell(screen.overLay()), -1);
    NormalCircle stray(30);
    EXPECT_EQ(screen.indexForCell(&stray), -1);
}

TEST_F(LockScreenTest, LineIdIsTheSameBothWays)
{
    for (int a = 0; a < 9; ++a) {
        for (int b = 0; b < 9; ++b)
            EXPECT_EQ(TRLockScreen::uniqueLineIdForLineJoiningPoint(a, b),
                TRLockScreen::uniqueLineIdForLineJoiningPoint(b, a));
    }
    EXPECT_EQ(TRLockScreen::uniqueLineIdForLineJoiningPoint(0, 4), 4 * 1234 + 4 * 4321);
}

TEST_F(LockScreenTest, DiagonalReportsTheNumberAndClears)
{
    GridMouse::press(screen, centre(1));
    drag({1, 5, 9});
    EXPECT_EQ(screen.finalLines().size(), 2);
    EXPECT_EQ(screen.patternToUniqueId(), 159);
    GridMouse::release(screen, centre(9));
    EXPECT_EQ(delegate.reported, std::vector<QString>{"159"});
    EXPECT_TRUE(screen.cellsInOrder().isEmpty());
    EXPECT_TRUE(screen.overLay()->pointsToDraw().isEmpty());
    for (int i = 0; i < 9; ++i)
        EXPECT_FALSE(screen.cellAtIndex(i)->selected());
}

TEST_F(LockScreenTest, ReturningOverAUsedDotAddsNoDigitAndNoLine)
{
    GridMouse::press(screen, centre(1));
    drag({1, 2, 3, 2, 5});
    EXPECT_EQ(screen.cellsInOrder(), (QList<int>{0, 1, 2, 4}));
    // 1-2, 2-3 and then 3-5: the pass back over 2 drew nothing.
    ASSERT_EQ(screen.finalLines().size(), 3);
    EXPECT_EQ(screen.finalLines()[2], (TRLine{centre(3), centre(5), true}));
    GridMouse::release(screen, centre(5));
    EXPECT_EQ(delegate.reported, std::vector<QString>{"1235"});
}

TEST_F(LockScreenTest, PointerSegmentFollowsTheMouseBetweenDots)
{
    GridMouse::press(screen, centre(1));
    drag({1, 2});
    GridMouse::drag(screen, QPointF(150, 80));
    const QList<TRLine>& lines = screen.overLay()->pointsToDraw();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], (TRLine{centre(2), QPointF(150, 80), false}));
}

TEST_F(LockScreenTest, PressAndReleaseWithoutALineReportNothing)
{
    GridMouse::press(screen, centre(4));
    GridMouse::release(screen, centre(4));
    clock.advance(1000);
    EXPECT_TRUE(delegate.reported.empty());
    EXPECT_TRUE(screen.cellsInOrder().isEmpty());
    EXPECT_FALSE(screen.cellAtIndex(3)->selected());
}

TEST_F(LockScreenTest, DelayedEndWaitsWhileTheButtonIsHeld)
{
    GridMouse::press(screen, centre(1));
    clock.advance(1000);
    EXPECT_TRUE(delegate.reported.empty());
    EXPECT_EQ(screen.cellsInOrder(), QList<int>{0});
    drag({1, 2, 3, 6, 9});
    GridMouse::release(screen, centre(9));
    clock.advance(1000);
    EXPECT_EQ(delegate.reported, std::vector<QString>{"12369"});
}

// A release the grid never saw (the button came up over another window) leaves the path to the delayed end, which
// waits for a modal session to finish.
TEST_F(LockScreenTest, DelayedEndOfALostReleaseWaitsForTheModalSession)
{
    clock.scheduler.modalSessionBegan();
    GridMouse::press(screen, centre(7));
    drag({7, 8});
    GridMouse::hover(screen, QPointF(290, 240));
    clock.advance(1000);
    EXPECT_TRUE(delegate.reported.empty());
    clock.scheduler.modalSessionEnded();
    EXPECT_EQ(delegate.reported, std::vector<QString>{"78"});
    clock.advance(1000);
    EXPECT_EQ(delegate.reported.size(), 1u);
}

TEST(PatternGrids, BothReportTheSameStringForANeighbourPath)
{
    FakeClockScheduler clock;
    RecordingDelegate delegate;
    TRLockScreen screen(QRect(0, 0, 300, 250));
    screen.setDelegate(&delegate);
    TSNPatternView view;
    view.setDelegate(&delegate);
    const std::vector<int> path{1, 2, 3, 6, 9};

    const auto run = [&path](QWidget& grid, auto centreOf) {
        GridMouse::press(grid, centreOf(path.front()));
        for (int dot : path)
            GridMouse::drag(grid, centreOf(dot));
        GridMouse::release(grid, centreOf(path.back()));
    };
    run(screen, [&screen](int dot) { return QRectF(screen.cellAtIndex(dot - 1)->geometry()).center(); });
    run(view, [&view](int dot) { return QRectF(view.viewWithTag(dot)->geometry()).center(); });
    EXPECT_EQ(delegate.reported, (std::vector<QString>{"12369", "12369"}));
}

} // namespace
