#include "platform/Scheduler.h"

#include "support/FakeClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <thread>

namespace {

TEST(Scheduler, OneShotRepeatingAndCancelledCalls)
{
    FakeClock clock;
    Scheduler scheduler(&clock);
    QStringList fired;
    scheduler.callAfter(500, [&] { fired << "once"; });
    const Scheduler::CallId cancelled = scheduler.callAfter(200, [&] { fired << "cancelled"; });
    const Scheduler::CallId repeating = scheduler.callRepeating(300, [&] { fired << "repeat"; });
    scheduler.cancel(cancelled);

    clock.advance(299, scheduler);
    EXPECT_TRUE(fired.isEmpty());
    clock.advance(1, scheduler);
    clock.advance(200, scheduler);
    clock.advance(300, scheduler);
    EXPECT_EQ(fired, (QStringList{"repeat", "once", "repeat"}));
    EXPECT_FALSE(scheduler.isPending(cancelled));
    EXPECT_TRUE(scheduler.isPending(repeating));
    scheduler.cancel(repeating);
    clock.advance(1000, scheduler);
    EXPECT_EQ(fired.size(), 3);
}

TEST(Scheduler, ACallMayCancelAnotherDueInTheSameRound)
{
    FakeClock clock;
    Scheduler scheduler(&clock);
    bool secondRan = false;
    Scheduler::CallId second = 0;
    scheduler.callAfter(10, [&] { scheduler.cancel(second); });
    second = scheduler.callAfter(10, [&] { secondRan = true; });
    clock.advance(10, scheduler);
    EXPECT_FALSE(secondRan);
}

TEST(Scheduler, CallsAddedFromAnotherThreadRunOnTheMainThreadByTheRealClock)
{
    Scheduler scheduler;
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> ran{false};
    QThread* main = QThread::currentThread();
    std::thread worker([&] {
        scheduler.callAfter(20, [&] {
            ranOnMain = QThread::currentThread() == main;
            ran = true;
        });
    });
    worker.join();
    QElapsedTimer waited;
    waited.start();
    while (!ran && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(ranOnMain);
}

} // namespace

// The auto-lock's delay must count a suspend: the default clock is the boot-time clock, which does, and a wake runs
// at once what came due while asleep.
TEST(Scheduler, TheDefaultClockCountsSuspendAndAWakeRunsWhatCameDue)
{
    timespec before{};
    ASSERT_EQ(::clock_gettime(CLOCK_BOOTTIME, &before), 0);
    const std::int64_t reading = Scheduler::bootTimeMs();
    timespec after{};
    ASSERT_EQ(::clock_gettime(CLOCK_BOOTTIME, &after), 0);
    EXPECT_GE(reading, std::int64_t{before.tv_sec} * 1000 + before.tv_nsec / 1'000'000);
    EXPECT_LE(reading, std::int64_t{after.tv_sec} * 1000 + after.tv_nsec / 1'000'000);

    FakeClock clock;
    Scheduler scheduler(&clock);
    int fired = 0;
    scheduler.callAfter(
        60000, [&] { ++fired; }, Scheduler::Mode::Modal);
    clock.set(clock.nowMs() + 120000); // asleep: no timer ran
    EXPECT_EQ(fired, 0);
    scheduler.clockMayHaveJumped();
    EXPECT_EQ(fired, 1);
}
