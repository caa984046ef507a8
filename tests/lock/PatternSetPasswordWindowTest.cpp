#include "lock/TSNPatternSetPasswordWindowController.h"

#include "facade/TessarinDataBaseWrapper.h"
#include "facade/UserPreferenceKeys.h"
#include "lock/MasterPasswordRule.h"
#include "lock/PatternSetPasswordDelegate.h"
#include "lock/TSNPatternViewController.h"
#include "support/FakeAlertPresenter.h"
#include "support/FakeClock.h"
#include "support/GuiFixture.h"
#include "support/TempHomeFixture.h"
#include "widgets/ModalSession.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

// The application's side, with the answers a test chooses. The first-run OK sets the password when told to.
struct FakeDelegate : PatternSetPasswordDelegate {
    TessarinDataBaseWrapper* facade = nullptr;
    bool startupOKSetsPassword = true;
    bool cloudUser = false;
    bool network = true;
    int method = 3;
    QStringList calls;
    QString handedNew;
    QString handedConfirm;

    bool isValidPassword(const QString& password, bool) override { return MasterPasswordRule::isAcceptable(password); }
    void setStringForNEwPassword(const QString& newPassword, const QString& confirmPassword) override
    {
        handedNew = newPassword;
        handedConfirm = confirmPassword;
    }
    bool startupPasswordPanelOK() override
    {
        calls << QStringLiteral("startupPasswordPanelOK");
        if (!startupOKSetsPassword)
            return false;
        return facade->setPassword(handedNew, QString(), true) == FacadeResult::Success;
    }
    void orderOutPasswordPanel() override { calls << QStringLiteral("orderOutPasswordPanel"); }
    QString selectedUserTitleInLoackPanel() override { return facade->getDefaultUser(); }
    void setVisibleWindow(int window) override { calls << QStringLiteral("setVisibleWindow%1").arg(window); }
    bool doesUserExistOnCloudServerForEmailID(const QString&) override { return cloudUser; }
    int userCloudSyncStatus() override { return method; }
    bool registerUserInServerForSyncMode2and3WithSyncMethod(int, const QString&, const QString&) override
    {
        calls << QStringLiteral("register");
        return true;
    }
    bool isNetworkAvalable() override { return network; }
    void showProgressWindowWithWindow(QWidget*) override { calls << QStringLiteral("progress"); }
    bool updatePasswordToServer(const QVariantMap&) override
    {
        calls << QStringLiteral("updatePasswordToServer");
        return true;
    }
    bool changePasswordInWhenCloudSyncIsDisabled(const QVariantMap& change) override
    {
        calls << QStringLiteral("changePasswordInWhenCloudSyncIsDisabled:") + change.value("newPassword").toString();
        return true;
    }
};

class PatternWindowTest : public TempHomeFixture {
protected:
    void SetUp() override { TempHomeFixture::SetUp(); }

    void TearDown() override
    {
        window.reset();
        data.reset();
        TempHomeFixture::TearDown();
    }

    // The fixture's data, with or without a password; "DatabaseUpdated" as given (none: absent, first run).
    void open(const QString& password, std::optional<bool> databaseUpdated = true, bool typedPassword = true)
    {
        data = std::make_unique<GuiFixture>(GuiFixture::Options{password});
        if (databaseUpdated)
            data->store().setValue(*databaseUpdated, kDatabaseUpdated);
        else
            data->store().removeObjectForKey(kDatabaseUpdated);
        data->store().setValue(!typedPassword, kPasswordSetUsingPattern);
        delegate.facade = &data->wrapper();
        window = std::make_unique<TSNPatternSetPasswordWindowController>(data->wrapper(), data->store());
        window->setDelegate(&delegate);
        window->configureUI();
    }

    void draw(const QString& pattern) { window->patternViewController()->touchEndedWithString(pattern); }
    QPushButton* button(const char* name) { return window->findChild<QPushButton*>(QString::fromLatin1(name)); }
    void pressContinue() { button("mContinueButton")->click(); }
    // Draws and presses Continue for each pattern in turn.
    void drawSteps(const QStringList& patterns)
    {
        for (const QString& pattern : patterns) {
            draw(pattern);
            pressContinue();
        }
    }
    QString status() { return window->findChild<QLabel*>(QStringLiteral("mPatternDrawStatus"))->text(); }
    bool passwordIs(const QString& password)
    {
        return data->wrapper().validatePasswordForUser(data->wrapper().getDefaultUser(), password, nullptr);
    }
    QVariant patternFlag() { return data->store().objectForKey(kPasswordSetUsingPattern); }
    QStringList alertMessages()
    {
        QStringList messages;
        for (const auto& alert : alerts.alerts())
            messages << alert.message;
        return messages;
    }

    FakeAlertPresenter alerts;
    FakeDelegate delegate;
    std::unique_ptr<GuiFixture> data;
    std::unique_ptr<TSNPatternSetPasswordWindowController> window;
};

TEST_F(PatternWindowTest, WithoutPasswordTheSamePatternTwiceBecomesThePassword)
{
    open(QString());
    EXPECT_EQ(window->step(), 2);
    EXPECT_EQ(status(), QStringLiteral("Draw an unlock pattern"));
    EXPECT_FALSE(window->findChild<QLineEdit*>(QStringLiteral("mOldPasswordTextField"))->isVisibleTo(window.get()));

    draw(QStringLiteral("1235"));
    pressContinue();
    EXPECT_EQ(window->step(), 3);
    EXPECT_EQ(button("mContinueButton")->text(), QStringLiteral("Confirm"));
    EXPECT_EQ(status(), QStringLiteral("Draw the pattern again to confirm"));
    drawSteps({QStringLiteral("1235")});

    EXPECT_TRUE(alertMessages().isEmpty()) << alertMessages().join('|').toStdString();
    EXPECT_TRUE(passwordIs(QStringLiteral("1235")));
    EXPECT_EQ(patternFlag(), QVariant(true));
    EXPECT_TRUE(delegate.calls.contains(QStringLiteral("register")));
    EXPECT_EQ(window->result(), QDialog::Rejected); // the abort response: the panel below closes too
    EXPECT_TRUE(delegate.calls.contains(QStringLiteral("orderOutPasswordPanel")));
}

TEST_F(PatternWindowTest, AtFirstRunThePatternGoesThroughTheFirstRunOK)
{
    open(QString(), std::nullopt);
    drawSteps({QStringLiteral("1235"), QStringLiteral("1235")});
    EXPECT_EQ(delegate.handedNew, QStringLiteral("1235"));
    EXPECT_EQ(delegate.handedConfirm, QStringLiteral("1235"));
    EXPECT_EQ(delegate.calls.count(QStringLiteral("startupPasswordPanelOK")), 1);
    EXPECT_FALSE(delegate.calls.contains(QStringLiteral("register")));
    EXPECT_TRUE(passwordIs(QStringLiteral("1235")));
    EXPECT_EQ(data->store().objectForKey(kDatabaseUpdated), QVariant(true));
    EXPECT_EQ(patternFlag(), QVariant(true));
    EXPECT_TRUE(delegate.calls.contains(QStringLiteral("orderOutPasswordPanel")));
}

TEST_F(PatternWindowTest, ARefusedFirstRunOKKeepsTheWindowAndTheSetUpUndone)
{
    open(QString(), std::nullopt);
    delegate.startupOKSetsPassword = false;
    window->show();
    drawSteps({QStringLiteral("1235"), QStringLiteral("1235")});
    EXPECT_EQ(delegate.calls.count(QStringLiteral("startupPasswordPanelOK")), 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(data->store().objectForKey(kDatabaseUpdated).isValid());
    EXPECT_EQ(patternFlag(), QVariant(false));
    EXPECT_FALSE(delegate.calls.contains(QStringLiteral("orderOutPasswordPanel")));
    window->hide();
}

// --- Refusals: each shows its message, stores nothing and leaves the kind of password as it was ---

struct RefusalCase {
    const char* name;
    const char* password; // the user's current (typed) password; empty for none
    const char* typedOld;
    QStringList patterns; // drawn, one per Continue
    const char* message;
    int stepAfter;
};

class PatternWindowRefusal : public PatternWindowTest, public ::testing::WithParamInterface<RefusalCase> { };

TEST_P(PatternWindowRefusal, StoresNothing)
{
    const RefusalCase& row = GetParam();
    open(QString::fromUtf8(row.password));
    window->findChild<QLineEdit*>(QStringLiteral("mOldPasswordTextField"))->setText(QString::fromUtf8(row.typedOld));
    drawSteps(row.patterns);
    EXPECT_EQ(alertMessages(), QStringList{QString::fromUtf8(row.message)});
    EXPECT_EQ(window->step(), row.stepAfter);
    EXPECT_EQ(patternFlag(), QVariant(false));
    if (*row.password)
        EXPECT_TRUE(passwordIs(QString::fromUtf8(row.password)));
    else
        EXPECT_FALSE(data->wrapper().isPasswordEnableForUser(data->wrapper().getDefaultUser(), nullptr));
    EXPECT_FALSE(delegate.calls.contains(QStringLiteral("register")));
}

INSTANTIATE_TEST_SUITE_P(Rows, PatternWindowRefusal,
    ::testing::Values(RefusalCase{"OneDigitPattern", "", "", {"5", "5"},
                          "Password must be atleast 2 characters and have atleast 2 unique characters.", 1},
        RefusalCase{"NothingDrawn", "", "", {"", ""}, "Please enter the password.", 1},
        RefusalCase{"Mismatch", "", "", {"1235", "1236"}, "Your new password doesn't match the confirm password.", 3},
        RefusalCase{"WrongOldPattern", "Correct-Horse-7", "", {"1478"}, "Your old password is incorrect.", 1},
        RefusalCase{
            "WrongTypedOldBeatsRightDrawnOne", "14789", "wrong", {"14789"}, "Your old password is incorrect.", 1}),
    [](const ::testing::TestParamInfo<RefusalCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(PatternWindowTest, AMismatchKeepsTheNewPatternAndAsksOnlyForAConfirmation)
{
    open(QString());
    drawSteps({QStringLiteral("1235"), QStringLiteral("1236")});
    ASSERT_EQ(window->step(), 3);
    EXPECT_EQ(window->mNewPasswordString(), QStringLiteral("1235"));
    EXPECT_EQ(button("mContinueButton")->text(), QStringLiteral("Confirm"));
    drawSteps({QStringLiteral("1235")});
    EXPECT_TRUE(passwordIs(QStringLiteral("1235")));
    EXPECT_EQ(patternFlag(), QVariant(true));
}

TEST_F(PatternWindowTest, ATypedOldPasswordWinsOverADrawnOne)
{
    open(QStringLiteral("Correct-Horse-7"));
    ASSERT_EQ(window->step(), 1);
    EXPECT_EQ(status(), QStringLiteral("Draw the old pattern and tap continue"));
    window->findChild<QLineEdit*>(QStringLiteral("mOldPasswordTextField"))->setText(QStringLiteral("Correct-Horse-7"));
    drawSteps({QStringLiteral("1478"), QStringLiteral("1235"), QStringLiteral("1235")});
    EXPECT_TRUE(alertMessages().isEmpty()) << alertMessages().join('|').toStdString();
    EXPECT_EQ(window->mOldPasswordString(), QStringLiteral("Correct-Horse-7"));
    EXPECT_TRUE(passwordIs(QStringLiteral("1235")));
    EXPECT_EQ(patternFlag(), QVariant(true));
}

TEST_F(PatternWindowTest, APatternPasswordHidesTheTypedOldPassword)
{
    open(QStringLiteral("1478"), true, false);
    EXPECT_FALSE(window->findChild<QLineEdit*>(QStringLiteral("mOldPasswordTextField"))->isVisibleTo(window.get()));
    drawSteps({QStringLiteral("1478"), QStringLiteral("3695"), QStringLiteral("3695")});
    EXPECT_TRUE(passwordIs(QStringLiteral("3695")));
}

TEST_F(PatternWindowTest, ACloudUserWithoutNetworkClosesTheWindowWithoutAChange)
{
    open(QStringLiteral("Correct-Horse-7"));
    delegate.cloudUser = true;
    delegate.network = false;
    window->findChild<QLineEdit*>(QStringLiteral("mOldPasswordTextField"))->setText(QStringLiteral("Correct-Horse-7"));
    drawSteps({QString(), QStringLiteral("1235"), QStringLiteral("1235")});
    EXPECT_TRUE(passwordIs(QStringLiteral("Correct-Horse-7")));
    EXPECT_EQ(patternFlag(), QVariant(false));
    EXPECT_EQ(window->result(), QDialog::Rejected);
}

TEST_F(PatternWindowTest, ACloudUserHandsThePatternToTheAccount)
{
    open(QStringLiteral("Correct-Horse-7"));
    delegate.cloudUser = true;
    delegate.method = 2;
    window->findChild<QLineEdit*>(QStringLiteral("mOldPasswordTextField"))->setText(QStringLiteral("Correct-Horse-7"));
    drawSteps({QString(), QStringLiteral("1235"), QStringLiteral("1235")});
    EXPECT_TRUE(delegate.calls.contains(QStringLiteral("setVisibleWindow4")));
    EXPECT_TRUE(delegate.calls.contains(QStringLiteral("changePasswordInWhenCloudSyncIsDisabled:1235")));
    EXPECT_EQ(patternFlag(), QVariant(true));
}

// --- Retry forgets what the current step collected ---

struct RetryCase {
    const char* name;
    QStringList before; // drawn and continued before Retry
    bool keepsNew;
};

class PatternWindowRetry : public PatternWindowTest, public ::testing::WithParamInterface<RetryCase> { };

TEST_P(PatternWindowRetry, ForgetsOnlyThatStep)
{
    open(QString());
    drawSteps(GetParam().before);
    const int step = window->step();
    draw(QStringLiteral("9999"));
    button("mRetryButton")->click();
    EXPECT_EQ(window->step(), step);
    EXPECT_EQ(window->mNewPasswordString().has_value(), GetParam().keepsNew);
    EXPECT_FALSE(window->mConfirmPatternString().has_value());
    EXPECT_TRUE(window->mCurrentPatternString().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Steps, PatternWindowRetry,
    ::testing::Values(RetryCase{"NewStep", {}, false}, RetryCase{"ConfirmStep", {"1235"}, true}),
    [](const ::testing::TestParamInfo<RetryCase>& testCase) { return std::string(testCase.param.name); });

// --- Help ---

TEST_F(PatternWindowTest, HelpPlaysThePicturesInTurnAndContinuesWhereItStopped)
{
    FakeClockScheduler clock;
    open(QString());
    QStringList shown;
    bool stoppedCleanly = false;
    QStringList afterRestart;
    const int first = TSNPatternSetPasswordWindowController::nextHelpPicture();
    const auto name = [](int n) { return QStringLiteral("pattern-help%1.png").arg((n - 1) % 5 + 1); };

    QTimer::singleShot(0, [&] {
        button("mHelpButton")->click();
        EXPECT_EQ(button("mHelpButton")->text(), QStringLiteral("OK"));
        EXPECT_FALSE(button("mContinueButton")->isVisible());
        for (int tick = 0; tick < 6; ++tick) {
            clock.advance(TSNPatternSetPasswordWindowController::kHelpIntervalMs);
            shown << window->currentHelpPictureName();
        }
        EXPECT_FALSE(window->findChild<QWidget*>(QStringLiteral("mCustomView"))->isVisible());
        button("mHelpButton")->click(); // OK
        clock.advance(TSNPatternSetPasswordWindowController::kHelpIntervalMs * 3);
        stoppedCleanly = !window->isHelpPlaying() && window->currentHelpPictureName().isEmpty()
            && window->findChild<QWidget*>(QStringLiteral("mCustomView"))->isVisible()
            && button("mContinueButton")->isVisible();
        button("mHelpButton")->click();
        clock.advance(TSNPatternSetPasswordWindowController::kHelpIntervalMs);
        afterRestart << window->currentHelpPictureName();
        button("mHelpButton")->click();
        button("mCancelButton")->click();
    });
    EXPECT_EQ(ModalSession::run(*window), ModalSession::kModalResponseStop);

    QStringList expected;
    for (int n = first; n < first + 6; ++n)
        expected << name(n);
    EXPECT_EQ(shown, expected); // 1 .. 5 and round again, one every 0.4 s while the window runs modally
    EXPECT_TRUE(stoppedCleanly);
    EXPECT_EQ(afterRestart, QStringList{name(first + 6)});
    const QImage picture(QStringLiteral(":/lock/pattern-help1.png"));
    EXPECT_EQ(picture.size(), QSize(348, 353));
}

} // namespace
