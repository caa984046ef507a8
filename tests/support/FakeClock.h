#pragma once

#include "platform/Scheduler.h"

#include <atomic>

// A scheduler clock that moves only when the test says so. advance() also runs what came due, as the timer would.
class FakeClock : public SchedulerClock {
public:
    std::int64_t nowMs() const override { return m_now.load(); }
    void set(std::int64_t ms) { m_now.store(ms); }

    void advance(std::int64_t ms, Scheduler& scheduler)
    {
        m_now.fetch_add(ms);
        scheduler.runDue();
    }

private:
    std::atomic<std::int64_t> m_now{1'000'000};
};

// A scheduler on a fake clock, installed as the shared one while it lives.
class FakeClockScheduler {
public:
    FakeClockScheduler() { Scheduler::setInstanceForTesting(&scheduler); }
    ~FakeClockScheduler() { Scheduler::setInstanceForTesting(nullptr); }
    FakeClockScheduler(const FakeClockScheduler&) = delete;
    FakeClockScheduler& operator=(const FakeClockScheduler&) = delete;

    void advance(std::int64_t ms) { clock.advance(ms, scheduler); }

    FakeClock clock;
    Scheduler scheduler{&clock};
};
