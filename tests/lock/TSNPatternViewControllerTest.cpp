#include "support/PatternDrawing.h"

#include "lock/TRLockScreen.h"
#include "lock/TSNPatternView.h"
#include "lock/TSNPatternViewController.h"
#include "support/FakeClock.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Recorder : PatternRecorder {
    void setCurrentPatternString(const QString& pattern) override { mCurrentPatternString = pattern; }
    void updatePatternDrawStatusLabelTo(const QString& text) override { statusTexts.push_back(text); }
    QString mCurrentPatternString;
    std::vector<QString> statusTexts;
};

TEST(PatternViewController, RecorderKeepsThePatternAndNothingIsVerified)
{
    TSNPatternViewController controller;
    Recorder recorder;
    RecordingVerifier verifier;
    controller.setVerifier(&verifier);
    controller.setRecorder(&recorder);
    drawOnGrid(*controller.view(), {4, 5, 6, 3});
    EXPECT_EQ(recorder.mCurrentPatternString, "4563");
    EXPECT_EQ(recorder.statusTexts, std::vector<QString>{"Pattern recorded!"});
    EXPECT_TRUE(verifier.calls.empty());
}

TEST(PatternViewController, VerifierGetsThePatternAndTheController)
{
    TSNPatternViewController controller;
    RecordingVerifier verifier;
    controller.setVerifier(&verifier);
    drawOnGrid(*controller.view(), {9, 8, 7});
    ASSERT_EQ(verifier.calls.size(), 1u);
    EXPECT_EQ(verifier.calls[0].first, "987");
    EXPECT_EQ(verifier.calls[0].second, &controller);
}

TEST(PatternViewController, TakesTheLockScreenNumberAsItsDecimalText)
{
    FakeClockScheduler clock;
    TSNPatternViewController controller;
    RecordingVerifier verifier;
    controller.setVerifier(&verifier);
    TRLockScreen screen(QRect(0, 0, 300, 250));
    screen.setDelegate(&controller);
    const auto centre = [&screen](int dot) { return QRectF(screen.cellAtIndex(dot - 1)->geometry()).center(); };
    GridMouse::press(screen, centre(3));
    for (int dot : {3, 5, 7, 8})
        GridMouse::drag(screen, centre(dot));
    GridMouse::release(screen, centre(8));
    ASSERT_EQ(verifier.calls.size(), 1u);
    EXPECT_EQ(verifier.calls[0].first, "3578");
}

TEST(PatternViewController, WithoutADelegateAPatternGoesNowhere)
{
    TSNPatternViewController controller;
    drawOnGrid(*controller.view(), {1, 2});
    EXPECT_EQ(controller.view()->touchArray(), (QList<int>{1, 2}));
}

TEST(PatternViewController, GridPlacedInAWindowOutlivesTheController)
{
    TSNCustomPatternView container;
    QPointer<TSNPatternView> grid;
    {
        TSNPatternViewController controller;
        grid = controller.view();
        grid->setParent(&container);
    }
    ASSERT_FALSE(grid.isNull());
    EXPECT_EQ(grid->delegate(), nullptr);
    QPointer<TSNPatternView> unplaced;
    {
        TSNPatternViewController controller;
        unplaced = controller.view();
    }
    EXPECT_TRUE(unplaced.isNull());
}

} // namespace
