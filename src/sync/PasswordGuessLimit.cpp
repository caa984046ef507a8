#include "sync/PasswordGuessLimit.h"

#include "platform/Scheduler.h"
#include "sync/PasswordGuessPreferences.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<PasswordGuessLimit*> gInstalledLimit{nullptr};

} // namespace

PasswordGuessLimit::PasswordGuessLimit(
    const PasswordGuessLimits& limits, const SchedulerClock* clock, PasswordGuessMemory* memory)
    : m_limits(limits)
    , m_clock(clock)
    , m_memory(memory)
{
    if (!m_memory)
        return;
    const PasswordGuessRecord record = m_memory->load();
    m_wrong = std::max(0, record.wrong);
    if (record.refusedUntilWallMs <= 0)
        return;
    const std::int64_t longest = std::max<std::int64_t>(0, m_limits.longestDelay.count());
    const std::int64_t left = std::min(
        {record.refusedUntilWallMs - m_memory->wallClockMs(), std::max<std::int64_t>(0, record.refusalMs), longest});
    if (left > 0) {
        m_refusing = true;
        m_refusedUntilMs = nowMs() + left;
    }
}

PasswordGuessLimit& PasswordGuessLimit::shared()
{
    static PasswordGuessLimit application({}, nullptr, &PasswordGuessPreferences::shared());
    PasswordGuessLimit* installed = gInstalledLimit.load();
    return installed ? *installed : application;
}

PasswordGuessLimit* PasswordGuessLimit::installShared(PasswordGuessLimit* limit)
{
    return gInstalledLimit.exchange(limit);
}

std::int64_t PasswordGuessLimit::nowMs() const
{
    return m_clock ? m_clock->nowMs() : Scheduler::bootTimeMs();
}

std::chrono::milliseconds PasswordGuessLimit::refusedFor() const
{
    std::lock_guard lock(m_mutex);
    if (!m_refusing)
        return std::chrono::milliseconds::zero();
    return std::chrono::milliseconds(std::max<std::int64_t>(0, m_refusedUntilMs - nowMs()));
}

std::chrono::milliseconds PasswordGuessLimit::noteWrongPassword()
{
    std::lock_guard lock(m_mutex);
    ++m_wrong;
    const int beyond = m_wrong - std::max(0, m_limits.freeGuesses);
    if (beyond <= 0) {
        remember(0);
        return std::chrono::milliseconds::zero();
    }
    const std::int64_t longest = std::max<std::int64_t>(0, m_limits.longestDelay.count());
    std::int64_t delay = std::min(std::max<std::int64_t>(0, m_limits.firstDelay.count()), longest);
    // Multiplied step by step, so a long run of guesses stays at the longest delay without overflowing.
    const std::int64_t growth = std::max(1, m_limits.growth);
    for (int step = 1; step < beyond && delay < longest; ++step)
        delay = delay > longest / growth ? longest : delay * growth;
    m_refusing = true;
    m_refusedUntilMs = nowMs() + delay;
    remember(delay);
    return std::chrono::milliseconds(delay);
}

void PasswordGuessLimit::notePasswordAccepted()
{
    std::lock_guard lock(m_mutex);
    m_wrong = 0;
    m_refusing = false;
    m_refusedUntilMs = 0;
    remember(0);
}

void PasswordGuessLimit::remember(std::int64_t refusalMs)
{
    if (m_memory)
        m_memory->store({m_wrong, refusalMs > 0 ? m_memory->wallClockMs() + refusalMs : 0, refusalMs});
}

int PasswordGuessLimit::wrongPasswords() const
{
    std::lock_guard lock(m_mutex);
    return m_wrong;
}
