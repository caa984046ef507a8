#include "widgets/ModalSession.h"

#include "support/FakeClock.h"

#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Runs the work once the next modal loop is running.
void whenRunning(std::function<void()> work)
{
    QTimer::singleShot(0, std::move(work));
}

TEST(ModalSession, AbortEndsTheInnerSessionWhileTheOuterRunsOnAndStopEndsIt)
{
    FakeClockScheduler time;
    QWidget outer;
    QWidget inner;
    int innerAnswer = 0;
    int depthInside = 0;
    whenRunning([&] {
        whenRunning([&] {
            depthInside = ModalSession::depth();
            ModalSession::abortModal();
        });
        innerAnswer = ModalSession::run(inner);
        // Back in the outer session, which is still running.
        EXPECT_EQ(ModalSession::depth(), 1);
        EXPECT_TRUE(outer.isVisible());
        whenRunning([] { ModalSession::stopModal(); });
    });
    const int outerAnswer = ModalSession::run(outer);

    EXPECT_EQ(depthInside, 2);
    EXPECT_EQ(innerAnswer, ModalSession::kModalResponseAbort);
    EXPECT_EQ(outerAnswer, ModalSession::kModalResponseStop);
    EXPECT_EQ(ModalSession::depth(), 0);
    EXPECT_FALSE(outer.isVisible());
    EXPECT_FALSE(time.scheduler.inModalSession());
}

TEST(ModalSession, ClosingTheWindowAborts)
{
    FakeClockScheduler time;
    QWidget window;
    whenRunning([&] { window.close(); });
    EXPECT_EQ(ModalSession::run(window), ModalSession::kModalResponseAbort);
}

TEST(ModalSession, DefaultModeCallsDueDuringASessionFireOnceAfterItModalModeCallsDuringIt)
{
    FakeClockScheduler time;
    int defaultFired = 0;
    int modalFired = 0;
    int defaultFiredInside = -1;
    time.scheduler.callRepeating(100, [&] { ++defaultFired; });
    time.scheduler.callAfter(
        100, [&] { ++modalFired; }, Scheduler::Mode::Modal);

    QWidget window;
    whenRunning([&] {
        // Several intervals pass while the session runs.
        time.advance(150);
        time.advance(150);
        time.advance(150);
        defaultFiredInside = defaultFired;
        EXPECT_EQ(modalFired, 1);
        ModalSession::stopModal();
    });
    ModalSession::run(window);

    EXPECT_EQ(defaultFiredInside, 0);
    EXPECT_EQ(defaultFired, 1);
    EXPECT_EQ(modalFired, 1);
}

} // namespace
