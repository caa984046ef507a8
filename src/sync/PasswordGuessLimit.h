#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

class SchedulerClock;

// How many wrong passwords from the network are let through before device sessions are refused, and for how long.
// The defaults are the application's and no setting changes them; tests make them small.
struct PasswordGuessLimits {
    // Wrong passwords in a row that are only counted.
    int freeGuesses = 5;
    // The refusal after the first wrong password beyond them; each further one multiplies it, up to the longest.
    std::chrono::milliseconds firstDelay{std::chrono::seconds(30)};
    int growth = 2;
    std::chrono::milliseconds longestDelay{std::chrono::hours(1)};
};

// What the limit keeps across a restart: the wrong passwords since the last accepted one, and the refusal they
// started, by its end on the wall clock (the boot-time clock starts again with the machine) and its length.
struct PasswordGuessRecord {
    int wrong = 0;
    std::int64_t refusedUntilWallMs = 0; // milliseconds since 1970; 0: none
    std::int64_t refusalMs = 0;
};

// Where a limit keeps its record, and the wall clock it is kept on.
class PasswordGuessMemory {
public:
    virtual ~PasswordGuessMemory() = default;
    virtual PasswordGuessRecord load() const = 0;
    virtual void store(const PasswordGuessRecord& record) = 0;
    virtual std::int64_t wallClockMs() const = 0;
};

// The limit on guessing a sync password from the network: every device session (Wi-Fi, handheld) asks it before a
// device's password is tried and tells it how the try went. After the free guesses each wrong password refuses
// sessions for a growing time; an accepted password starts the count again. Any thread.
class PasswordGuessLimit {
public:
    // On the clock (not owned; none: the boot-time clock, which counts a suspend). With a memory (not owned), the
    // count and a refusal still running outlive the process: the limit starts from the memory's record, and a
    // refusal found there runs no longer than it had left, nor than its own length (a clock set back gains nothing).
    explicit PasswordGuessLimit(const PasswordGuessLimits& limits = {}, const SchedulerClock* clock = nullptr,
        PasswordGuessMemory* memory = nullptr);

    // The limit of the application (kept in the preference store), or the one installed for a test.
    static PasswordGuessLimit& shared();
    // Installs the limit (not owned) and answers the one it replaces; none returns to the application's.
    static PasswordGuessLimit* installShared(PasswordGuessLimit* limit);

    // How much longer sessions are refused; zero when a password may be tried.
    std::chrono::milliseconds refusedFor() const;
    // A wrong password: answers the refusal it starts, zero while free guesses remain.
    std::chrono::milliseconds noteWrongPassword();
    void notePasswordAccepted();
    // Wrong passwords since the last accepted one.
    int wrongPasswords() const;

private:
    std::int64_t nowMs() const;
    void remember(std::int64_t refusalMs);

    const PasswordGuessLimits m_limits;
    const SchedulerClock* const m_clock;
    PasswordGuessMemory* const m_memory;
    mutable std::mutex m_mutex;
    int m_wrong = 0;
    std::int64_t m_refusedUntilMs = 0;
    bool m_refusing = false;
};
