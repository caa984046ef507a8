#include "platform/Scheduler.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <limits>
#include <vector>

namespace {

// The boot-time clock: monotonic like the steady clock, but it goes on counting while the machine is suspended,
// so a delay (the auto-lock's above all) covers the time the person was away.
class SchedulerBootClock : public SchedulerClock {
public:
    std::int64_t nowMs() const override { return Scheduler::bootTimeMs(); }
};

std::atomic<Scheduler*> gTestInstance{nullptr};

} // namespace

Scheduler& Scheduler::instance()
{
    if (Scheduler* installed = gTestInstance.load())
        return *installed;
    static Scheduler* shared = [] {
        auto* scheduler = new Scheduler();
        // Lives on the main thread whichever thread asked first.
        if (QCoreApplication* app = QCoreApplication::instance())
            scheduler->moveToThread(app->thread());
        return scheduler;
    }();
    return *shared;
}

void Scheduler::setInstanceForTesting(Scheduler* scheduler)
{
    gTestInstance.store(scheduler);
}

Scheduler::Scheduler(const SchedulerClock* clock)
    : m_clock(clock)
    , m_timer(new QTimer(this))
{
    static const SchedulerBootClock bootClock;
    if (!m_clock)
        m_clock = &bootClock;
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &Scheduler::runDue);
}

Scheduler::~Scheduler() = default;

std::int64_t Scheduler::bootTimeMs()
{
    timespec now{};
    if (::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000;
}

void Scheduler::clockMayHaveJumped()
{
    // The timer counts on the monotonic clock, which stood still while the machine slept: what came due during the
    // sleep runs now rather than after the time that was left before it.
    runDue();
}

std::int64_t Scheduler::now() const
{
    return m_clock->nowMs();
}

Scheduler::CallId Scheduler::callAfter(std::int64_t delayMs, std::function<void()> call, Mode mode)
{
    return add(delayMs, 0, std::move(call), mode);
}

Scheduler::CallId Scheduler::callRepeating(std::int64_t intervalMs, std::function<void()> call, Mode mode)
{
    return add(intervalMs, std::max<std::int64_t>(intervalMs, 1), std::move(call), mode);
}

Scheduler::CallId Scheduler::add(std::int64_t delayMs, std::int64_t intervalMs, std::function<void()> call, Mode mode)
{
    CallId id = 0;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        id = m_nextId++;
        m_entries.emplace(id, Entry{now() + std::max<std::int64_t>(delayMs, 0), intervalMs, mode, std::move(call)});
    }
    requestRearm();
    return id;
}

void Scheduler::cancel(CallId id)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_entries.erase(id);
}

bool Scheduler::isPending(CallId id) const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_entries.count(id) != 0;
}

void Scheduler::modalSessionBegan()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    ++m_modalDepth;
}

void Scheduler::modalSessionEnded()
{
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        if (m_modalDepth > 0)
            --m_modalDepth;
        if (m_modalDepth > 0)
            return;
    }
    runDue();
}

bool Scheduler::inModalSession() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_modalDepth > 0;
}

void Scheduler::runDue()
{
    // Each call runs without the lock held, so it may add or cancel calls (its own too); a call cancelled by an
    // earlier one in this round does not run.
    std::vector<CallId> due;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        const std::int64_t current = now();
        for (const auto& [id, entry] : m_entries)
            if (entry.dueMs <= current && (entry.mode == Mode::Modal || m_modalDepth == 0))
                due.push_back(id);
    }
    for (const CallId id : due) {
        std::function<void()> call;
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            auto found = m_entries.find(id);
            if (found == m_entries.end())
                continue;
            call = found->second.call;
            if (found->second.intervalMs > 0)
                found->second.dueMs = now() + found->second.intervalMs;
            else
                m_entries.erase(found);
        }
        call();
    }
    rearm();
}

void Scheduler::requestRearm()
{
    if (QThread::currentThread() == thread())
        rearm();
    else
        QMetaObject::invokeMethod(
            this, [this] { rearm(); }, Qt::QueuedConnection);
}

void Scheduler::rearm()
{
    std::int64_t next = std::numeric_limits<std::int64_t>::max();
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        for (const auto& [id, entry] : m_entries)
            if (entry.mode == Mode::Modal || m_modalDepth == 0)
                next = std::min(next, entry.dueMs);
    }
    if (next == std::numeric_limits<std::int64_t>::max()) {
        m_timer->stop();
        return;
    }
    const std::int64_t wait = std::clamp<std::int64_t>(next - now(), 0, std::numeric_limits<int>::max());
    m_timer->start(static_cast<int>(wait));
}
