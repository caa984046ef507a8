#include "lock/LockPanelRules.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace LockPanelRules;

const QString kPatternWording =
    "Incorrect pattern. Please try again or use the keyboard to enter numeric equivalent of the pattern";
const QString kKeyboardWording = "The password you entered is incorrect. Please try again.";

struct FailureCase {
    int failures;
    int waitSeconds;
    bool warns;
    std::optional<QString> label;
    bool blocks;
};

const FailureCase kFailures[] = {
    {1, 0, false, std::nullopt, false}, {2, 0, false, std::nullopt, false}, {3, 0, false, std::nullopt, false},
    {4, 5, false, "6 attempts left", false}, {5, 10, true, "5 attempts left", false},
    {6, 15, false, "4 attempts left", false}, {7, 20, false, "3 attempts left", false},
    {8, 25, false, "2 attempts left", false}, {9, 30, false, "1 attempts left", false},
    {10, 0, false, std::nullopt, true},
    {13, 0, false, std::nullopt, true}, // a stored count beyond the maximum blocks again
};

class FailureTable : public ::testing::TestWithParam<std::tuple<FailureCase, bool>> { };

TEST_P(FailureTable, MessageWaitWarningLabelAndLockOut)
{
    const auto& [expected, pattern] = GetParam();
    const FailedAttemptOutcome outcome = failedAttemptOutcome(expected.failures, pattern);

    EXPECT_EQ(outcome.alert.title, "Tessarin Dadi");
    EXPECT_EQ(outcome.alert.message, pattern ? kPatternWording : kKeyboardWording);
    EXPECT_EQ(outcome.waitSeconds, expected.waitSeconds);
    EXPECT_EQ(waitSecondsAfterFailure(expected.failures), expected.waitSeconds);
    EXPECT_EQ(outcome.warning.has_value(), expected.warns);
    if (outcome.warning) {
        EXPECT_EQ(outcome.warning->message, "Only 5 attempts left !!!");
    }
    EXPECT_EQ(outcome.attemptsLabel, expected.label);
    EXPECT_EQ(outcome.blocksAccount, expected.blocks);
}

INSTANTIATE_TEST_SUITE_P(LockPanelRules, FailureTable,
    ::testing::Combine(::testing::ValuesIn(kFailures), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<FailureCase, bool>>& testCase) {
        return "Failure" + std::to_string(std::get<0>(testCase.param).failures)
            + (std::get<1>(testCase.param) ? "Pattern" : "Keyboard");
    });

TEST(LockPanelRules, CountdownAfterTheFourthFailureReadsWaitFourToOneThenSignIn)
{
    QStringList titles;
    for (int left = waitSecondsAfterFailure(4) - 1; left >= 0; --left)
        titles << signInButtonTitle(left);
    EXPECT_EQ(titles, (QStringList{"Wait 4", "Wait 3", "Wait 2", "Wait 1", "Sign in"}));
}

struct StoredCountCase {
    const char* name;
    int stored;
    bool labelShown;
    QString label;
};

class StoredCount : public ::testing::TestWithParam<StoredCountCase> { };

TEST_P(StoredCount, OpensWithTheLabelOfTheCappedCount)
{
    EXPECT_EQ(showsAttemptsLabelOnOpen(GetParam().stored), GetParam().labelShown);
    EXPECT_EQ(attemptsLeftText(GetParam().stored), GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(LockPanelRules, StoredCount,
    ::testing::Values(StoredCountCase{"Damaged", -3, false, "10 attempts left"},
        StoredCountCase{"None", 0, false, "10 attempts left"}, StoredCountCase{"Four", 4, false, "6 attempts left"},
        StoredCountCase{"Five", 5, true, "5 attempts left"}, StoredCountCase{"Seven", 7, true, "3 attempts left"},
        StoredCountCase{"Twelve", 12, true, "0 attempts left"}),
    [](const ::testing::TestParamInfo<StoredCountCase>& testCase) { return std::string(testCase.param.name); });

TEST(LockPanelRules, StoredSevenWaitsTwentyFiveSecondsAtTheNextFailure)
{
    EXPECT_EQ(failedAttemptOutcome(7 + 1, false).waitSeconds, 25);
}

TEST(LockPanelRules, ButtonFramesWithAndWithoutTheBiometricButton)
{
    EXPECT_EQ(signInButtonFrame(false), QRect(27, 30, 286, 40));
    EXPECT_EQ(signInButtonFrame(true), QRect(73, 30, 240, 40));
    const QRect biometric = biometricButtonFrame();
    EXPECT_FALSE(biometric.intersects(signInButtonFrame(true)));
    EXPECT_EQ(biometric.top(), signInButtonFrame(true).top());
    EXPECT_LE(signInButtonFrame(false).bottom(), kButtonBarHeight - 30);
}

TEST(LockPanelRules, BlockedAccountAndBiometricFailureTexts)
{
    const Alert blocked = accountBlockedAlert("help@example.org");
    EXPECT_EQ(blocked.title, "Account Blocked");
    EXPECT_TRUE(blocked.message.startsWith("An incorrect password has been entered 10 times."));
    EXPECT_TRUE(blocked.message.endsWith("send an email to help@example.org"));

    EXPECT_EQ(biometricFailureMessage(QString("Canceled by user.")), "Canceled by user.");
    EXPECT_EQ(biometricFailureMessage(std::nullopt), "Authentication failed : unknown reason");
    EXPECT_EQ(biometricFailureMessage(QString()), "Authentication failed : unknown reason");
}

} // namespace
