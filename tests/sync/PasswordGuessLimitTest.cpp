// The limit on sync-password guesses from the network, on a clock the test moves: free guesses, refusals that grow
// up to the longest, the count starting again after an accepted password.
#include "sync/PasswordGuessLimit.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using std::chrono::milliseconds;

TEST(PasswordGuessLimitTest, EachWrongPasswordBeyondTheFreeOnesRefusesForLonger)
{
    struct Row {
        const char* name;
        PasswordGuessLimits limits;
        std::vector<std::int64_t> refusals; // answered by each wrong password in a row, in ms
    };
    const std::vector<Row> rows = {
        {"three free, doubling to a cap", {3, milliseconds(100), 2, milliseconds(700)},
            {0, 0, 0, 100, 200, 400, 700, 700}},
        {"none free", {0, milliseconds(50), 3, milliseconds(1000)}, {50, 150, 450, 1000, 1000}},
        {"no growth", {1, milliseconds(40), 1, milliseconds(1000)}, {0, 40, 40, 40}},
        {"first delay above the cap", {1, milliseconds(900), 2, milliseconds(500)}, {0, 500, 500}},
        {"a huge growth stays at the cap", {0, milliseconds(1), 1'000'000'000, std::chrono::hours(24)},
            {1, 86'400'000, 86'400'000, 86'400'000}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeClock clock;
        PasswordGuessLimit limit(row.limits, &clock);
        for (std::size_t guess = 0; guess < row.refusals.size(); ++guess) {
            SCOPED_TRACE(guess);
            // Each guess is made once the refusal before it has passed.
            clock.set(clock.nowMs() + limit.refusedFor().count());
            EXPECT_EQ(limit.refusedFor(), milliseconds::zero());
            EXPECT_EQ(limit.noteWrongPassword(), milliseconds(row.refusals[guess]));
            EXPECT_EQ(limit.refusedFor(), milliseconds(row.refusals[guess]));
            EXPECT_EQ(limit.wrongPasswords(), int(guess) + 1);
        }
    }
}

TEST(PasswordGuessLimitTest, TheRefusalRunsOutWithTheClockAndAnAcceptedPasswordStartsTheCountAgain)
{
    FakeClock clock;
    PasswordGuessLimit limit({1, milliseconds(1000), 2, milliseconds(60'000)}, &clock);
    EXPECT_EQ(limit.noteWrongPassword(), milliseconds::zero());
    EXPECT_EQ(limit.noteWrongPassword(), milliseconds(1000));
    clock.set(clock.nowMs() + 400);
    EXPECT_EQ(limit.refusedFor(), milliseconds(600));
    clock.set(clock.nowMs() + 600);
    EXPECT_EQ(limit.refusedFor(), milliseconds::zero());

    limit.notePasswordAccepted();
    EXPECT_EQ(limit.wrongPasswords(), 0);
    EXPECT_EQ(limit.refusedFor(), milliseconds::zero());
    // The free guess is free again, and the next refusal is the first one.
    EXPECT_EQ(limit.noteWrongPassword(), milliseconds::zero());
    EXPECT_EQ(limit.noteWrongPassword(), milliseconds(1000));
}

TEST(PasswordGuessLimitTest, TheInstalledLimitIsTheSharedOneUntilRemoved)
{
    PasswordGuessLimit& application = PasswordGuessLimit::shared();
    FakeClock clock;
    PasswordGuessLimit mine({0, milliseconds(10), 2, milliseconds(100)}, &clock);
    EXPECT_EQ(PasswordGuessLimit::installShared(&mine), nullptr);
    EXPECT_EQ(&PasswordGuessLimit::shared(), &mine);
    EXPECT_EQ(PasswordGuessLimit::installShared(nullptr), &mine);
    EXPECT_EQ(&PasswordGuessLimit::shared(), &application);
    // The application's limits let a few wrong passwords through before any refusal.
    PasswordGuessLimits defaults;
    EXPECT_GT(defaults.freeGuesses, 0);
    EXPECT_LE(defaults.freeGuesses, 10);
    EXPECT_GT(defaults.firstDelay, milliseconds::zero());
    EXPECT_GE(defaults.longestDelay, defaults.firstDelay);
}

} // namespace
