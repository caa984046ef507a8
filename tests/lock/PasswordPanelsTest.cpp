#include "lock/PasswordPanel.h"
#include "lock/PasswordStrength.h"
#include "lock/PasswordStrengthRow.h"
#include "lock/StartupPasswordPanel.h"
#include "lock/TKPasswordStrengthMeter.h"
#include "widgets/RevealablePasswordField.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// --- Typing a new password rates it at once, in both panels ---

struct PanelRatingCase {
    const char* name;
    std::function<RevealablePasswordField*(QWidget&)> newPair;
    std::function<PasswordStrengthRow*(QWidget&)> row;
    bool typeInTwin;
};

class LiveRating : public ::testing::TestWithParam<PanelRatingCase> { };

TEST_P(LiveRating, MeterAndLabelFollowEveryKeystroke)
{
    StartupPasswordPanel startup;
    PasswordPanel change;
    QWidget& panel = std::string(GetParam().name).rfind("FirstRun", 0) == 0 ? static_cast<QWidget&>(startup)
                                                                            : static_cast<QWidget&>(change);
    RevealablePasswordField* pair = GetParam().newPair(panel);
    PasswordStrengthRow* row = GetParam().row(panel);
    if (GetParam().typeInTwin)
        pair->setRevealed(true);
    QLineEdit* typed = GetParam().typeInTwin ? pair->plainTwin() : pair->secureField();

    QTest::keyClicks(typed, QStringLiteral("abc"));
    const float weak = PasswordStrength::rateTypedPassword(QStringLiteral("abc"));
    EXPECT_FLOAT_EQ(row->meter()->progress(), weak);
    EXPECT_EQ(row->label()->text(), PasswordStrength::labelForRating(weak));

    QTest::keyClicks(typed, QStringLiteral("DEF1234!xy"));
    const float good = PasswordStrength::rateTypedPassword(QStringLiteral("abcDEF1234!xy"));
    EXPECT_GT(good, weak);
    EXPECT_FLOAT_EQ(row->meter()->progress(), good);
    EXPECT_EQ(row->label()->text(), PasswordStrength::labelForRating(good));

    row->reset();
    EXPECT_FLOAT_EQ(row->meter()->progress(), 0);
}

INSTANTIATE_TEST_SUITE_P(Panels, LiveRating,
    ::testing::Values(PanelRatingCase{"FirstRunSecureField",
                          [](QWidget& p) { return static_cast<StartupPasswordPanel&>(p).newPassword(); },
                          [](QWidget& p) { return static_cast<StartupPasswordPanel&>(p).strength(); }, false},
        PanelRatingCase{"FirstRunPlainTwin",
            [](QWidget& p) { return static_cast<StartupPasswordPanel&>(p).newPassword(); },
            [](QWidget& p) { return static_cast<StartupPasswordPanel&>(p).strength(); }, true},
        PanelRatingCase{"ChangeSecureField", [](QWidget& p) { return static_cast<PasswordPanel&>(p).newPassword(); },
            [](QWidget& p) { return static_cast<PasswordPanel&>(p).strength(); }, false},
        PanelRatingCase{"ChangePlainTwin", [](QWidget& p) { return static_cast<PasswordPanel&>(p).newPassword(); },
            [](QWidget& p) { return static_cast<PasswordPanel&>(p).strength(); }, true}),
    [](const ::testing::TestParamInfo<PanelRatingCase>& testCase) { return std::string(testCase.param.name); });

// --- Every pair of both panels mirrors both ways, under its outlet names ---

struct PairCase {
    const char* secure;
    const char* twin;
};

class PanelPairs : public ::testing::TestWithParam<PairCase> { };

TEST_P(PanelPairs, EachFieldCopiesIntoItsTwin)
{
    StartupPasswordPanel startup;
    PasswordPanel change;
    QLineEdit* secure = startup.findChild<QLineEdit*>(GetParam().secure);
    if (!secure)
        secure = change.findChild<QLineEdit*>(GetParam().secure);
    ASSERT_NE(secure, nullptr);
    QWidget* panel = secure->window();
    auto* twin = panel->findChild<QLineEdit*>(GetParam().twin);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(secure->echoMode(), QLineEdit::Password);
    EXPECT_EQ(twin->echoMode(), QLineEdit::Normal);

    QTest::keyClicks(secure, QStringLiteral("Ab1"));
    EXPECT_EQ(twin->text(), QStringLiteral("Ab1"));
    twin->setText(QStringLiteral("Xy2"));
    EXPECT_EQ(secure->text(), QStringLiteral("Xy2"));
}

INSTANTIATE_TEST_SUITE_P(Outlets, PanelPairs,
    ::testing::Values(PairCase{"mStartupNewPasswordField", "mStartupNewPasswordBGField"},
        PairCase{"mStartupConfirmPasswordField", "mStartupConfirmPasswordBGField"},
        PairCase{"mOldPasswordField", "mOldPasswordBgTextField"}, PairCase{"mNewPasswordField", "mNewPasswordBGField"},
        PairCase{"mConfirmPasswordField", "mConfirmPasswordBGField"}),
    [](const ::testing::TestParamInfo<PairCase>& testCase) { return std::string(testCase.param.secure); });

TEST(PasswordPanel, RevealTagsNameTheThreePairsAndNothingElse)
{
    PasswordPanel panel;
    EXPECT_EQ(panel.pairForRevealTag(8001), panel.oldPassword());
    EXPECT_EQ(panel.pairForRevealTag(8002), panel.newPassword());
    EXPECT_EQ(panel.pairForRevealTag(8003), panel.confirmPassword());
    EXPECT_EQ(panel.pairForRevealTag(8004), nullptr);
    EXPECT_EQ(panel.pairForRevealTag(0), nullptr);
}

TEST(PasswordPanel, HidingTheOldPasswordFocusesTheNewOne)
{
    PasswordPanel panel;
    panel.show();
    QApplication::setActiveWindow(&panel);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    panel.setOldPasswordShown(false);
    EXPECT_FALSE(panel.oldPassword()->isVisible());
    EXPECT_FALSE(panel.oldPasswordLabel()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), panel.newPassword()->secureField());
    panel.setOldPasswordShown(true);
    EXPECT_TRUE(panel.oldPassword()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), panel.oldPassword()->secureField());
}

// --- Return in the first-start panel is its OK, once, wherever the focus is ---

struct ReturnCase {
    const char* name;
    std::function<QWidget*(StartupPasswordPanel&)> focused;
};

class StartupPanelReturn : public ::testing::TestWithParam<ReturnCase> { };

TEST_P(StartupPanelReturn, ReturnAsksForOKOnce)
{
    StartupPasswordPanel panel;
    panel.show();
    QSignalSpy oks(&panel, &StartupPasswordPanel::okRequested);
    QWidget* focused = GetParam().focused(panel);
    focused->setFocus();
    QTest::keyClick(focused, Qt::Key_Return);
    EXPECT_EQ(oks.count(), 1);
    QTest::keyClick(focused, Qt::Key_Enter);
    EXPECT_EQ(oks.count(), 2);
}

INSTANTIATE_TEST_SUITE_P(Focus, StartupPanelReturn,
    ::testing::Values(
        ReturnCase{"NewPassword", [](StartupPasswordPanel& p) -> QWidget* { return p.newPassword()->secureField(); }},
        ReturnCase{"NewPasswordShown",
            [](StartupPasswordPanel& p) -> QWidget* {
                p.newPassword()->setRevealed(true);
                return p.newPassword()->plainTwin();
            }},
        ReturnCase{
            "ConfirmPassword", [](StartupPasswordPanel& p) -> QWidget* { return p.confirmPassword()->secureField(); }},
        ReturnCase{"Hint", [](StartupPasswordPanel& p) -> QWidget* { return p.hintField(); }},
        ReturnCase{"NoPasswordNowBox",
            [](StartupPasswordPanel& p) -> QWidget* {
                p.noPasswordBox()->setChecked(true);
                return p.noPasswordBox();
            }}),
    [](const ::testing::TestParamInfo<ReturnCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
