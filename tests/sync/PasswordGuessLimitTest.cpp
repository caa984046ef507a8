// The limit on sync-password guesses from the network, on a clock the test moves: free guesses, refusals that grow
// up to the longest, the count starting again after an accepted password.
#include "sync/PasswordGuessLimit.h"
#include "model/TKUserDefaults.h"
#include "support/FakeClock.h"
#include "support/TempHomeFixture.h"
#include "sync/PasswordGuessPreferences.h"

#include <gtest/gtest.h>

#include <memory>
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

// A memory that outlives the limits made on it, as the preference file outlives a process, on a wall clock the
// test sets.
class KeptRecord : public PasswordGuessMemory {
public:
    PasswordGuessRecord load() const override { return record; }
    void store(const PasswordGuessRecord& kept) override { record = kept; }
    std::int64_t wallClockMs() const override { return wall; }

    PasswordGuessRecord record;
    std::int64_t wall = 1'700'000'000'000;
};

// Six wrong passwords start a 30 s refusal; the process ends and a new one starts on a fresh boot-time clock, with
// the wall clock moved as each row says.
TEST(PasswordGuessLimitTest, ARefusalOutlivesARestartAndNoClockLengthensIt)
{
    const struct {
        const char* name;
        std::int64_t wallMovedMs;
        std::int64_t leftMs;
    } rows[] = {
        {"restarted 13 s into the refusal", 13'000, 17'000},
        {"restarted at once", 0, 30'000},
        {"the clock set back an hour", -3'600'000, 30'000},
        {"restarted after the refusal", 31'000, 0},
        {"the clock set a day ahead", 86'400'000, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        KeptRecord memory;
        {
            FakeClock clock;
            PasswordGuessLimit before(PasswordGuessLimits{}, &clock, &memory);
            for (int guess = 0; guess < 6; ++guess)
                (void)before.noteWrongPassword();
            ASSERT_EQ(before.refusedFor(), milliseconds(30'000));
        }
        memory.wall += row.wallMovedMs;
        FakeClock rebooted;
        rebooted.set(5);
        PasswordGuessLimit after(PasswordGuessLimits{}, &rebooted, &memory);
        EXPECT_EQ(after.refusedFor(), milliseconds(row.leftMs));
        EXPECT_EQ(after.wrongPasswords(), 6);
        // The count went on too: the next wrong password doubles the refusal.
        rebooted.set(rebooted.nowMs() + after.refusedFor().count());
        EXPECT_EQ(after.noteWrongPassword(), milliseconds(60'000));
        after.notePasswordAccepted();
        EXPECT_EQ(PasswordGuessLimit(PasswordGuessLimits{}, &rebooted, &memory).wrongPasswords(), 0);
    }
}

class PasswordGuessPreferencesTest : public TempHomeFixture {
protected:
    static std::unique_ptr<TKUserDefaults> startStore()
    {
        TKUserDefaults::StartupProbes probes;
        probes.isOnRemovableVolume = [](const QString&) { return false; };
        return std::make_unique<TKUserDefaults>(probes);
    }
    void TearDown() override
    {
        TKUserDefaults::setStandardUserDefaultsForTesting(nullptr);
        TempHomeFixture::TearDown();
    }
};

// The application's record lives in the preference file: a store read again from it finds the refusal.
TEST_F(PasswordGuessPreferencesTest, TheRecordIsInThePreferenceFile)
{
    FakeClock clock;
    {
        const std::unique_ptr<TKUserDefaults> store = startStore();
        TKUserDefaults::setStandardUserDefaultsForTesting(store.get());
        PasswordGuessLimit limit(PasswordGuessLimits{}, &clock, &PasswordGuessPreferences::shared());
        for (int guess = 0; guess < 6; ++guess)
            (void)limit.noteWrongPassword();
        TKUserDefaults::setStandardUserDefaultsForTesting(nullptr);
    }
    const std::unique_ptr<TKUserDefaults> restarted = startStore();
    TKUserDefaults::setStandardUserDefaultsForTesting(restarted.get());
    PasswordGuessLimit limit(PasswordGuessLimits{}, &clock, &PasswordGuessPreferences::shared());
    EXPECT_GT(limit.refusedFor(), milliseconds(25'000));
    EXPECT_LE(limit.refusedFor(), milliseconds(30'000));
    EXPECT_EQ(limit.wrongPasswords(), 6);

    limit.notePasswordAccepted();
    EXPECT_FALSE(restarted->objectForKey(PasswordGuessPreferences::kKey).isValid());
    EXPECT_EQ(startStore()->objectForKey(PasswordGuessPreferences::kKey), QVariant());
}

} // namespace
