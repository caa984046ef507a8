#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

class QTimer;

// The time source of the scheduler: milliseconds on a clock that never goes back. Tests install a clock they
// move by hand (tests/support/FakeClock.h).
class SchedulerClock {
public:
    virtual ~SchedulerClock() = default;
    virtual std::int64_t nowMs() const = 0;
};

// Delayed, repeating and cancellable calls on the main thread. A call in the default mode is held while a modal
// session runs (as a run-loop timer of the default mode is) and fires once when the last session ends; a call in
// the modal mode fires whether or not a session runs. Calls may be added and cancelled from any thread; they run on
// the thread of the scheduler (the main thread), never under its lock.
class Scheduler : public QObject {
    Q_OBJECT

public:
    enum class Mode { Default, Modal };
    using CallId = std::uint64_t;

    // The scheduler of the application, on the main thread and the boot-time clock (which counts a suspend), or the
    // one installed for a test.
    static Scheduler& instance();
    // Tests: makes instance() answer this scheduler until called again with none. Not owned.
    static void setInstanceForTesting(Scheduler* scheduler);

    // A scheduler on the clock (not owned), or on the boot-time clock.
    explicit Scheduler(const SchedulerClock* clock = nullptr);
    ~Scheduler() override;

    // Runs the call once after the delay; an id for cancel().
    CallId callAfter(std::int64_t delayMs, std::function<void()> call, Mode mode = Mode::Default);
    // Runs the call every interval until cancelled; a due time missed while held fires once, not once per interval.
    CallId callRepeating(std::int64_t intervalMs, std::function<void()> call, Mode mode = Mode::Default);
    // Forgets the call; one that is running now finishes. Unknown ids are ignored.
    void cancel(CallId id);
    bool isPending(CallId id) const;

    // The modal-session stack reports each session's beginning and end; the end of the last one fires the
    // default-mode calls that came due meanwhile.
    void modalSessionBegan();
    void modalSessionEnded();
    bool inModalSession() const;

    // Runs every call due by the clock that its mode allows now. The timer calls it; tests on a fake clock call it
    // after moving the clock.
    void runDue();
    // After a wake from sleep: runs at once what came due while the machine slept.
    void clockMayHaveJumped();
    // The time on the scheduler's clock, in milliseconds.
    std::int64_t nowMs() const { return now(); }

    // Milliseconds since boot, suspended time included (CLOCK_BOOTTIME).
    static std::int64_t bootTimeMs();

private:
    struct Entry {
        std::int64_t dueMs = 0;
        std::int64_t intervalMs = 0; // 0 for a one-shot call
        Mode mode = Mode::Default;
        std::function<void()> call;
    };

    std::int64_t now() const;
    CallId add(std::int64_t delayMs, std::int64_t intervalMs, std::function<void()> call, Mode mode);
    // Sets the timer for the next due call; on the scheduler's thread.
    void rearm();
    void requestRearm();

    const SchedulerClock* m_clock;
    mutable std::mutex m_lock;
    std::map<CallId, Entry> m_entries;
    CallId m_nextId = 1;
    int m_modalDepth = 0;
    QTimer* m_timer;
};
