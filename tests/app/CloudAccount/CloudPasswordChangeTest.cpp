// Changing the master password of a user with a cloud account: the set-or-change panel's checks and requests against
// the stand-in service, and what changePassword does with each window's answer.
#include "CloudAccount/FakeCloudAccountHost.h"
#include "StandInServiceFixture.h"

#include "app/PasswordPanelKeys.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/TSNRequestManager.h"
#include "facade/UserPreferenceKeys.h"
#include "lock/CloudSyncChangePasswordPanel.h"
#include "lock/CloudSyncPasswordPanel.h"
#include "lock/PasswordPanel.h"
#include "lock/StartupPasswordPanel.h"
#include "lock/TSNPatternSetPasswordWindowController.h"
#include "lock/TSNPatternViewController.h"
#include "model/SettingsKeys.h"
#include "platform/NotificationCenter.h"
#include "widgets/ModalSession.h"
#include "widgets/RevealablePasswordField.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

const QString kChangeOldPassword = QStringLiteral("Cloud pass 1");
const QString kChangeNewPassword = QStringLiteral("Brand-new 22");
const QString kServerFailure =
    QStringLiteral("Failed to change password on the server. Please check your internet connection and try again.");

// What the set-pattern window is given.
struct PatternEntries {
    const char* oldPassword; // typed
    const char* newPattern;
    const char* confirmPattern;
};

class CloudPasswordChangeTest : public StandInServiceFixture {
protected:
    void SetUp() override
    {
        StandInServiceFixture::SetUp();
        useFixtureData(kChangeOldPassword);
        user = data->wrapper().getDefaultUser();
        startService(user, {kChangeOldPassword, 1, 1, {}});
        accounts->setSignedIn(user);
        // The controller hears the request manager's reports as the application's does.
        reportRelay = std::make_unique<QObject>();
        NotificationCenter::defaultCenter().observe(TSNRequestManager::kCloudSyncStatusChanges, reportRelay.get(),
            [this](const QVariant& info) { center.post(TSNRequestManager::kCloudSyncStatusChanges, info); });
    }
    void TearDown() override
    {
        m_account.reset();
        reportRelay.reset();
        StandInServiceFixture::TearDown();
    }

    // A cloud account on a host without a controller, whose window code the test sets.
    CloudAccount& accountOnFakeHost()
    {
        m_account = std::make_unique<CloudAccount>(host, host.lock.unlockedSession());
        return *m_account;
    }

    // The controller with the cloud installed, for a signed-in user of the method.
    RecordingController& accountController(int method)
    {
        data->store().setSyncValue(method, SettingsKeys::kSyncMethod, user);
        data->store().setSyncValue(1, CloudKeys::kUserSubscriptionStatus, user);
        RecordingController& controller = makeController();
        installCloud(controller);
        data->store().setSyncValue(method, SettingsKeys::kSyncMethod);
        data->store().setSyncValue(1, CloudKeys::kUserSubscriptionStatus);
        return controller;
    }

    // The controller with the set-or-change panel prepared for a user of the method, filled with the entries.
    RecordingController& changePanel(int method, const QString& oldPassword, const QString& newPassword,
        const QString& confirm, const QString& hint = QStringLiteral("my hint"))
    {
        RecordingController& controller = accountController(method);
        controller.lockFlow().preparePasswordPanel();
        PasswordPanel& panel = controller.lockFlow().passwordPanel();
        panel.oldPassword()->setText(oldPassword);
        panel.newPassword()->setText(newPassword);
        panel.confirmPassword()->setText(confirm);
        panel.hintField()->setText(hint);
        return controller;
    }

    bool passwordIs(const QString& password) { return facade().validatePasswordForUser(user, password, nullptr); }
    QStringList alertMessages()
    {
        QStringList messages;
        for (const auto& alert : alerts.alerts())
            messages << alert.message;
        return messages;
    }
    // Waits (a short limit) until the answer reached changePassword.
    bool answered(RecordingController& controller)
    {
        return QTest::qWaitFor(
            [&] { return controller.lockFlow().visibleWindow() == 0 || !alerts.alerts().isEmpty(); }, 8000);
    }

    // The account's password was changed on another device; the controller runs with the cloud installed.
    RecordingController& controllerAfterAChangeElsewhere()
    {
        StandInAccounts::Account account = accounts->account(user);
        account.password = kChangeNewPassword;
        accounts->add(user, account);
        RecordingController& controller = makeController();
        installCloud(controller);
        return controller;
    }

    // Runs the set-pattern window of a cloud user: the old password typed, the two patterns drawn, each with
    // Continue. `whileUp` runs once the last Continue was handled and the window is still up (its answer may be
    // pending); a window still up afterwards is cancelled.
    RecordingController& runPatternWindow(
        const PatternEntries& entries, const std::function<void(TSNPatternSetPasswordWindowController&)>& whileUp = {})
    {
        setStored(kDatabaseUpdated, QVariant(true));
        RecordingController& controller = accountController(SyncMethod::kCloud);
        runPatternWindow(controller, entries, whileUp);
        return controller;
    }
    void runPatternWindow(RecordingController& controller, const PatternEntries& entries,
        const std::function<void(TSNPatternSetPasswordWindowController&)>& whileUp)
    {
        bool drawn = false;
        onModalWindow = [&](QWidget* window) {
            auto* patternWindow = qobject_cast<TSNPatternSetPasswordWindowController*>(window);
            if (patternWindow == nullptr || std::exchange(drawn, true))
                return;
            auto* next = patternWindow->findChild<QPushButton*>(QStringLiteral("mContinueButton"));
            patternWindow->findChild<QLineEdit*>(QStringLiteral("mOldPasswordTextField"))
                ->setText(QString::fromUtf8(entries.oldPassword));
            next->click();
            for (const char* pattern : {entries.newPattern, entries.confirmPattern}) {
                patternWindow->patternViewController()->touchEndedWithString(QString::fromUtf8(pattern));
                next->click();
            }
            if (whileUp && patternWindow->isVisible())
                whileUp(*patternWindow);
            if (patternWindow->isVisible())
                patternWindow->findChild<QPushButton*>(QStringLiteral("mCancelButton"))->click();
        };
        controller.lockFlow().didPressPatternSetPassword(false);
    }

    // Runs the start-up cloud password panel and sends it once: the user chosen on it (empty: the one it shows), the
    // forgot switch and both passwords.
    void sendCloudPasswordPanel(RecordingController& controller, const QString& chosenUser, bool forgot,
        const QString& oldPassword, const QString& newPassword)
    {
        bool sent = false;
        onModalWindow = [&](QWidget* window) {
            auto* panel = qobject_cast<CloudSyncPasswordPanel*>(window);
            if (panel == nullptr || std::exchange(sent, true))
                return;
            if (!chosenUser.isEmpty())
                panel->userPopup()->setCurrentText(chosenUser);
            panel->forgotSwitch()->setChecked(forgot);
            panel->oldPassword()->setText(oldPassword);
            panel->newPassword()->setText(newPassword);
            panel->okButton()->click();
        };
        controller.cloudAccount().showInitialCloudSyncChangePassword(5);
    }

    QString user;
    std::unique_ptr<QObject> reportRelay;
    FakeCloudAccountHost host;
    std::unique_ptr<CloudAccount> m_account;
};

// --- The checks before anything is sent, in order, for both ways of the panel ---

struct ChangeCheckCase {
    const char* name;
    bool reachable;
    const char* oldPassword;
    const char* confirm;
    const char* newPassword;
    const char* message; // empty: the network check's own alert
};

class ChangeChecks : public CloudPasswordChangeTest,
                     public ::testing::WithParamInterface<std::tuple<int, ChangeCheckCase>> { };

TEST_P(ChangeChecks, RefuseInOrderAndSendNothing)
{
    const auto& [method, row] = GetParam();
    reachability.status =
        row.reachable ? ReachabilityMonitor::Status::Reachable : ReachabilityMonitor::Status::NotReachable;
    RecordingController& controller = changePanel(
        method, QString::fromUtf8(row.oldPassword), QString::fromUtf8(row.newPassword), QString::fromUtf8(row.confirm));
    controller.lockFlow().passwordPanelOK();
    ASSERT_EQ(alerts.alerts().size(), 1);
    if (*row.message != '\0') {
        EXPECT_EQ(alerts.alerts().first().message, QString::fromUtf8(row.message));
    }
    EXPECT_FALSE(scripts().contains(QStringLiteral("savePassword.php")));
    EXPECT_FALSE(scripts().contains(QStringLiteral("savePasswordOffline.php")));
    EXPECT_EQ(controller.lockFlow().visibleWindow(), 0);
    EXPECT_TRUE(passwordIs(kChangeOldPassword));
}

INSTANTIATE_TEST_SUITE_P(Rows, ChangeChecks,
    ::testing::Combine(::testing::Values(SyncMethod::kCloud, SyncMethod::kWiFiOnly),
        ::testing::Values(ChangeCheckCase{"NoNetwork", false, "Wrong", "x", "y", ""},
            ChangeCheckCase{"WrongOld", true, "Wrong", "x", "y", "Your old password is incorrect."},
            ChangeCheckCase{"Mismatch", true, "Cloud pass 1", "Brand-new 22", "Brand-new 23",
                "Your new password doesn't match the confirm password."},
            ChangeCheckCase{"Rule", true, "Cloud pass 1", "aa", "aa",
                "Password must be atleast 2 characters and have atleast 2 unique characters."})),
    [](const auto& testCase) {
        return std::string(std::get<1>(testCase.param).name) + "Method" + std::to_string(std::get<0>(testCase.param));
    });

// --- The change through the account, both ways of the panel ---

struct ChangeWayCase {
    const char* name;
    int method;
    const char* script;
};

class ChangeThroughAccount : public CloudPasswordChangeTest, public ::testing::WithParamInterface<ChangeWayCase> { };

TEST_P(ChangeThroughAccount, TheAccountChangesFirstAndItsAnswerSetsThePassword)
{
    RecordingController& controller =
        changePanel(GetParam().method, kChangeOldPassword, kChangeNewPassword, kChangeNewPassword);
    controller.lockFlow().passwordPanelOK();
    EXPECT_EQ(controller.lockFlow().visibleWindow(), ShellHooks::kVisibleWindowPasswordChange);
    ASSERT_TRUE(answered(controller));
    EXPECT_TRUE(alerts.alerts().isEmpty()) << alertMessages().join('|').toStdString();
    // The service got the enciphered passwords and the hint; the database follows.
    EXPECT_EQ(accounts->account(user).password, kChangeNewPassword);
    EXPECT_EQ(accounts->account(user).hint, QStringLiteral("my hint"));
    EXPECT_TRUE(scripts().contains(QString::fromUtf8(GetParam().script)));
    for (const auto& request : server->log())
        EXPECT_EQ(request.body.indexOf(kChangeNewPassword.toUtf8()), -1);
    EXPECT_TRUE(passwordIs(kChangeNewPassword));
    EXPECT_EQ(controller.lockFlow().session().mPassword(), kChangeNewPassword);
    EXPECT_FALSE(
        controller.cloudAccount().activitySheet() != nullptr && controller.cloudAccount().activitySheet()->isVisible());
}

TEST_P(ChangeThroughAccount, ARefusalKeepsThePasswordAndTheWindow)
{
    accounts->setSignedIn(user);
    RecordingController& controller =
        changePanel(GetParam().method, kChangeOldPassword, kChangeNewPassword, kChangeNewPassword);
    // The account's password differs from the database's: the service refuses.
    StandInAccounts::Account account = accounts->account(user);
    account.password = QStringLiteral("Elsewhere 9");
    accounts->add(user, account);
    controller.lockFlow().passwordPanelOK();
    ASSERT_TRUE(answered(controller));
    EXPECT_EQ(alertMessages(), QStringList{kServerFailure});
    EXPECT_EQ(controller.lockFlow().visibleWindow(), ShellHooks::kVisibleWindowPasswordChange);
    EXPECT_TRUE(passwordIs(kChangeOldPassword));
}

INSTANTIATE_TEST_SUITE_P(Ways, ChangeThroughAccount,
    ::testing::Values(ChangeWayCase{"Cloud", SyncMethod::kCloud, "savePassword.php"},
        ChangeWayCase{"WiFi", SyncMethod::kWiFiOnly, "savePasswordOffline.php"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// --- No password yet: the method is reported instead, and the password set only once the service saved it ---

struct WithoutOldCase {
    const char* name;
    int method;
    bool saved; // the service knows the account by the new password
};

class WithoutAnOldPassword : public CloudPasswordChangeTest, public ::testing::WithParamInterface<WithoutOldCase> { };

TEST_P(WithoutAnOldPassword, ReportsTheMethodAndSetsThePasswordOnlyWhenSaved)
{
    const WithoutOldCase& row = GetParam();
    ASSERT_EQ(facade().setPassword(QString(), QString(), false), FacadeResult::Success);
    ASSERT_FALSE(facade().isPasswordEnableForUser(user, nullptr));
    StandInAccounts::Account account = accounts->account(user);
    account.password = row.saved ? kChangeNewPassword : QStringLiteral("Elsewhere 9");
    accounts->add(user, account);
    RecordingController& controller = changePanel(row.method, QString(), kChangeNewPassword, kChangeNewPassword);

    controller.lockFlow().passwordPanelOK();

    EXPECT_TRUE(scripts().contains(QStringLiteral("saveSyncMethod.php")));
    EXPECT_FALSE(scripts().contains(QStringLiteral("savePassword.php")));
    EXPECT_FALSE(scripts().contains(QStringLiteral("savePasswordOffline.php")));
    EXPECT_EQ(facade().isPasswordEnableForUser(user, nullptr), row.saved);
    EXPECT_EQ(passwordIs(kChangeNewPassword), row.saved);
}

INSTANTIATE_TEST_SUITE_P(Rows, WithoutAnOldPassword,
    ::testing::Values(WithoutOldCase{"CloudSaved", SyncMethod::kCloud, true},
        WithoutOldCase{"CloudRefused", SyncMethod::kCloud, false},
        WithoutOldCase{"WiFiSaved", SyncMethod::kWiFiOnly, true},
        WithoutOldCase{"WiFiRefused", SyncMethod::kWiFiOnly, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(CloudPasswordChangeTest, AWiFiAccountNotActiveGetsNothingSentAndTheFailureMessage)
{
    RecordingController& controller =
        changePanel(SyncMethod::kWiFiOnly, kChangeOldPassword, kChangeNewPassword, kChangeNewPassword);
    data->store().setSyncValue(10, CloudKeys::kUserSubscriptionStatus, user);
    data->store().setSyncValue(10, CloudKeys::kUserSubscriptionStatus);
    controller.lockFlow().passwordPanelOK();
    ASSERT_TRUE(answered(controller));
    EXPECT_FALSE(scripts().contains(QStringLiteral("savePasswordOffline.php")));
    EXPECT_EQ(alertMessages(), QStringList{kServerFailure});
    EXPECT_TRUE(passwordIs(kChangeOldPassword));
}

// --- The service stopped after the network check, for each window that sends a change ---

struct StoppedServiceCase {
    int code;
    const char* message;
};

class StoppedService : public CloudPasswordChangeTest, public ::testing::WithParamInterface<StoppedServiceCase> {
protected:
    // What the window showed once its failure had been told, while it was still up.
    struct Seen {
        bool windowUp = false;
        bool sheetUp = true;
        int code = 0;
    };
    Seen seenWhenTold(RecordingController& controller, QWidget& window)
    {
        Seen seen;
        if (!QTest::qWaitFor([&] { return !alerts.alerts().isEmpty(); }, 8000))
            return seen;
        seen.windowUp = window.isVisible();
        seen.sheetUp = controller.cloudAccount().activitySheet() != nullptr
            && controller.cloudAccount().activitySheet()->isVisible();
        seen.code = controller.lockFlow().visibleWindow();
        return seen;
    }

    // Sends the window's change with nobody answering, and looks at the window when the failure was told.
    Seen sendWithTheServiceStopped(int code)
    {
        Seen seen;
        switch (code) {
        case PasswordPanelKeys::kCloudPasswordChangeVisible: {
            RecordingController& controller = accountController(SyncMethod::kCloud);
            bool sent = false;
            onModalWindow = [&](QWidget* window) {
                auto* panel = qobject_cast<CloudSyncChangePasswordPanel*>(window);
                if (panel == nullptr || std::exchange(sent, true))
                    return;
                panel->newPassword()->setText(kChangeNewPassword);
                server.reset();
                panel->okButton()->click();
                seen = seenWhenTold(controller, *panel);
                panel->reject();
            };
            controller.cloudAccount().cloudSyncSetPassword(2);
            break;
        }
        case ShellHooks::kVisibleWindowPasswordChange: {
            RecordingController& controller =
                changePanel(SyncMethod::kCloud, kChangeOldPassword, kChangeNewPassword, kChangeNewPassword);
            controller.lockFlow().passwordPanel().show();
            server.reset();
            controller.lockFlow().passwordPanelOK();
            seen = seenWhenTold(controller, controller.lockFlow().passwordPanel());
            break;
        }
        case PasswordPanelKeys::kPatternWindowVisible: {
            setStored(kDatabaseUpdated, QVariant(true));
            RecordingController& controller = accountController(SyncMethod::kCloud);
            server.reset();
            runPatternWindow(controller, {"Cloud pass 1", "14789", "14789"},
                [&](TSNPatternSetPasswordWindowController& window) { seen = seenWhenTold(controller, window); });
            break;
        }
        case PasswordPanelKeys::kCloudPasswordVisible: {
            RecordingController& controller = controllerAfterAChangeElsewhere();
            bool sent = false;
            onModalWindow = [&](QWidget* window) {
                auto* panel = qobject_cast<CloudSyncPasswordPanel*>(window);
                if (panel == nullptr || std::exchange(sent, true))
                    return;
                panel->oldPassword()->setText(kChangeOldPassword);
                panel->newPassword()->setText(kChangeNewPassword);
                server.reset();
                panel->okButton()->click();
                seen = seenWhenTold(controller, *panel);
                ModalSession::abortModal();
            };
            controller.cloudAccount().showInitialCloudSyncChangePassword(5);
            break;
        }
        default:
            ADD_FAILURE() << "no window sends a change with the code " << code;
        }
        return seen;
    }
};

TEST_P(StoppedService, DismissesTheSheetAndKeepsTheWindowWithTheCodesMessage)
{
    const StoppedServiceCase& row = GetParam();
    const Seen seen = sendWithTheServiceStopped(row.code);
    EXPECT_EQ(alertMessages(), QStringList{QString::fromUtf8(row.message)});
    EXPECT_TRUE(seen.windowUp);
    EXPECT_FALSE(seen.sheetUp);
    EXPECT_EQ(seen.code, row.code);
    EXPECT_TRUE(passwordIs(kChangeOldPassword));
}

INSTANTIATE_TEST_SUITE_P(Windows, StoppedService,
    ::testing::Values(StoppedServiceCase{1, "The new password you entered is not valid. Please try again."},
        StoppedServiceCase{
            3, "Failed to change password on the server. Please check your internet connection and try again."},
        StoppedServiceCase{
            4, "Failed to change password on the server. Please check your internet connection and try again."},
        StoppedServiceCase{
            5, "Failed to change password on the server. Please check your internet connection and try again."}),
    [](const auto& testCase) { return "Code" + std::to_string(testCase.param.code); });

// --- changePassword: each window's answer, success and failure ---

struct OutcomeCase {
    int code;
    const char* failureMessage;
};

class ChangePasswordOutcome : public CloudPasswordChangeTest, public ::testing::WithParamInterface<OutcomeCase> { };

TEST_P(ChangePasswordOutcome, AFailureShowsTheWindowsMessageAndKeepsIt)
{
    CloudAccount& account = accountOnFakeHost();
    host.window = GetParam().code;
    account.showProgressWindowWithWindow(&host.lock.passwordPanel());
    account.changePassword(0);
    EXPECT_EQ(alertMessages(), QStringList{QString::fromUtf8(GetParam().failureMessage)});
    EXPECT_EQ(alerts.alerts().first().title, QStringLiteral("Tessarin Dadi"));
    EXPECT_EQ(host.visibleWindow(), GetParam().code);
    EXPECT_FALSE(account.activitySheet()->isVisible());
    EXPECT_TRUE(passwordIs(kChangeOldPassword));
}

INSTANTIATE_TEST_SUITE_P(Codes, ChangePasswordOutcome,
    ::testing::Values(OutcomeCase{0,
                          "Failed to change password on the server. Please check your internet connection "
                          "and try again."},
        OutcomeCase{1, "The new password you entered is not valid. Please try again."},
        OutcomeCase{2, "Registration Failed."},
        OutcomeCase{3, "Failed to change password on the server. Please check your internet connection and try again."},
        OutcomeCase{4, "Failed to change password on the server. Please check your internet connection and try again."},
        OutcomeCase{
            5, "Failed to change password on the server. Please check your internet connection and try again."}),
    [](const auto& testCase) { return "Code" + std::to_string(testCase.param.code); });

TEST_F(CloudPasswordChangeTest, SuccessForTheSetOrChangePanelSetsThePasswordAndItsKind)
{
    CloudAccount& account = accountOnFakeHost();
    ASSERT_EQ(facade().setPasswordTypePattern(true, user), FacadeResult::Success);
    host.lock.passwordPanel().newPassword()->setText(kChangeNewPassword);
    host.window = ShellHooks::kVisibleWindowPasswordChange;
    account.changePassword(1);
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_TRUE(passwordIs(kChangeNewPassword));
    EXPECT_FALSE(facade().passwordTypePatternForUser(user));
    EXPECT_EQ(host.visibleWindow(), 0);
    // The session holds the new password.
    ASSERT_TRUE(host.lock.session);
    EXPECT_EQ(host.lock.session->mPassword(), kChangeNewPassword);
}

TEST_F(CloudPasswordChangeTest, SuccessForTheFirstRunPanelSetsThePasswordAndMarksTheDatabase)
{
    CloudAccount& account = accountOnFakeHost();
    setStored(kDatabaseUpdated, std::nullopt);
    StartupPasswordPanel& panel = host.lock.startupPasswordPanel();
    panel.newPassword()->setText(kChangeNewPassword);
    panel.hintField()->setText(QStringLiteral("first hint"));
    panel.sampleRecordsBox()->setChecked(false);
    host.window = PasswordPanelKeys::kFirstRunVisible;
    account.changePassword(1);
    EXPECT_TRUE(passwordIs(kChangeNewPassword));
    EXPECT_TRUE(data->store().objectForKey(kDatabaseUpdated).toBool());
    EXPECT_EQ(host.visibleWindow(), 0);
    EXPECT_TRUE(host.notedSteps().contains(QStringLiteral("orderOutPasswordPanel")));
}

TEST_F(CloudPasswordChangeTest, SuccessForThePatternWindowWithoutAPatternSetsNoEmptyPassword)
{
    CloudAccount& account = accountOnFakeHost();
    host.window = PasswordPanelKeys::kPatternWindowVisible;
    account.changePassword(1);
    EXPECT_TRUE(passwordIs(kChangeOldPassword));
}

TEST_F(CloudPasswordChangeTest, SuccessWithNoWindowWaitingChangesNothing)
{
    CloudAccount& account = accountOnFakeHost();
    host.lock.passwordPanel().newPassword()->setText(kChangeNewPassword);
    account.changePassword(1);
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_TRUE(passwordIs(kChangeOldPassword));
}

// --- The cloud password-change panel, while the application runs ---

TEST_F(CloudPasswordChangeTest, TheCloudChangePanelOpensOnceRefusesByTheRuleAndSetsTheNewPassword)
{
    RecordingController& controller = controllerAfterAChangeElsewhere();
    int opened = 0;
    onModalWindow = [&](QWidget* window) {
        auto* panel = qobject_cast<CloudSyncChangePasswordPanel*>(window);
        if (panel == nullptr || controller.lockFlow().visibleWindow() != 0)
            return;
        if (++opened == 1) {
            controller.cloudAccount().cloudSyncSetPassword(2); // a second answer with the same code returns at once
            EXPECT_EQ(QApplication::activeModalWidget(), panel);
            panel->newPassword()->setText(QStringLiteral("aa"));
            panel->findChild<QLineEdit*>(QStringLiteral("mCloudSyncChangePwdOldPwdField"))
                ->setText(QStringLiteral("x"));
            panel->okButton()->click();
            EXPECT_EQ(alertMessages(),
                QStringList{
                    QStringLiteral("Password must be atleast 2 characters and have atleast 2 unique characters.")});
            EXPECT_TRUE(panel->newPassword()->text().isEmpty());
            EXPECT_TRUE(panel->oldPassword()->text().isEmpty());
            panel->newPassword()->setText(kChangeNewPassword);
            panel->okButton()->click();
        }
    };
    controller.cloudAccount().cloudSyncSetPassword(2);
    EXPECT_GE(opened, 1);
    EXPECT_EQ(alerts.alerts().size(), 1);
    EXPECT_TRUE(passwordIs(kChangeNewPassword));
    EXPECT_FALSE(controller.shouldLockInfoDisplay());
    EXPECT_EQ(controller.lockFlow().visibleWindow(), 0);
    EXPECT_FALSE(controller.cloudAccount().cloudSyncChangePasswordPanel().isVisible());
}

TEST_F(CloudPasswordChangeTest, ARefusedNewCloudPasswordKeepsThePanelWithItsMessage)
{
    RecordingController& controller = makeController();
    installCloud(controller);
    bool answeredOnce = false;
    onModalWindow = [&](QWidget* window) {
        auto* panel = qobject_cast<CloudSyncChangePasswordPanel*>(window);
        if (panel == nullptr || std::exchange(answeredOnce, true))
            return;
        panel->newPassword()->setText(QStringLiteral("Not the account's 5"));
        panel->okButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.alerts().isEmpty(); }, 8000));
        EXPECT_EQ(controller.lockFlow().visibleWindow(), PasswordPanelKeys::kCloudPasswordChangeVisible);
        panel->reject();
    };
    controller.cloudAccount().cloudSyncSetPassword(2);
    EXPECT_EQ(
        alertMessages(), QStringList{QStringLiteral("The new password you entered is not valid. Please try again.")});
    EXPECT_TRUE(passwordIs(kChangeOldPassword));
}

// A person who does not know the new password has a way out: Quit ends the application as ever, the database saved
// under the master password it had, nothing sent.
TEST_F(CloudPasswordChangeTest, TheCloudChangePanelsQuitEndsTheApplicationAndKeepsTheDatabaseAsItWas)
{
    RecordingController& controller = controllerAfterAChangeElsewhere();
    bool quitPressed = false;
    onModalWindow = [&](QWidget* window) {
        auto* panel = qobject_cast<CloudSyncChangePasswordPanel*>(window);
        if (panel == nullptr || std::exchange(quitPressed, true))
            return;
        EXPECT_TRUE(panel->quitButton()->isVisible());
        EXPECT_EQ(panel->quitButton()->text(), QStringLiteral("Quit"));
        EXPECT_FALSE(panel->quitButton()->grab().isNull());
        panel->newPassword()->setText(QStringLiteral("Half typed 1"));
        const qsizetype requests = server->log().size();
        panel->quitButton()->click();
        EXPECT_EQ(server->log().size(), requests);
        EXPECT_TRUE(panel->newPassword()->text().isEmpty());
        // The test's quit leaves no process behind it: the panel is closed by hand.
        if (panel->isVisible())
            panel->reject();
    };
    controller.cloudAccount().cloudSyncSetPassword(2);
    EXPECT_TRUE(quitPressed);
    EXPECT_EQ(leaves, 1);
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_TRUE(passwordIs(kChangeOldPassword));
}

// --- The cloud password panel at start-up ---

TEST_F(CloudPasswordChangeTest, TheForgotElementFollowsTheSwitch)
{
    CloudSyncPasswordPanel& panel = accountOnFakeHost().cloudSyncPasswordPanel();
    for (const bool on : {true, false, true}) {
        panel.forgotSwitch()->setChecked(on);
        EXPECT_EQ(panel.forgotElementShown(), on);
        EXPECT_EQ(panel.forgotElement()->property("tag").toInt(), 1);
    }
}

TEST_F(CloudPasswordChangeTest, TheRightOldPasswordReKeysTheDatabase)
{
    RecordingController& controller = controllerAfterAChangeElsewhere();
    const QString path = facade().databaseFilePathForUser(user, nullptr);
    sendCloudPasswordPanel(controller, QString(), false, kChangeOldPassword, kChangeNewPassword);
    EXPECT_TRUE(alerts.alerts().isEmpty()) << alertMessages().join('|').toStdString();
    EXPECT_EQ(controller.lockFlow().visibleWindow(), 0);
    EXPECT_TRUE(passwordIs(kChangeNewPassword));
    EXPECT_FALSE(passwordIs(kChangeOldPassword));
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(CloudPasswordChangeTest, AForgottenPasswordMovesOnlyTheChosenUsersFileAside)
{
    RecordingController& controller = controllerAfterAChangeElsewhere();
    const QString path = facade().databaseFilePathForUser(user, nullptr);
    data->store().setSyncValue(1700000000, CloudKeys::kLastUpdatedTimestamp, user);
    sendCloudPasswordPanel(controller, QString(), true, QStringLiteral("Not remembered"), kChangeNewPassword);
    EXPECT_TRUE(alerts.alerts().isEmpty()) << alertMessages().join('|').toStdString();
    EXPECT_EQ(data->store().getSyncObjectForKey(CloudKeys::kLastUpdatedTimestamp, user).toLongLong(), 0);
    const QStringList aside = QFileInfo(path).dir().entryList({QFileInfo(path).fileName() + QStringLiteral(".*")});
    ASSERT_EQ(aside.size(), 1);
    // The old file keeps its records aside; the user's file is a new one under the new password.
    EXPECT_GT(QFileInfo(QFileInfo(path).dir().filePath(aside.first())).size(), 0);
    EXPECT_TRUE(passwordIs(kChangeNewPassword));
}

// Two users: the lock panel's pop-up shows the first, the cloud password panel's pop-up chooses the second, whose
// password was changed on another device and is forgotten here.
TEST_F(CloudPasswordChangeTest, AForgottenPasswordTouchesOnlyTheUserChosenOnThePanel)
{
    ASSERT_EQ(facade().addUser(QStringLiteral("Sam")), FacadeResult::Success);
    QString second;
    for (const QString& name : facade().getUsers()) {
        if (name != user)
            second = name;
    }
    ASSERT_FALSE(second.isEmpty());
    ASSERT_EQ(facade().setCurrentUser(second), FacadeResult::Success);
    ASSERT_EQ(facade().storePassword(QStringLiteral("Sam's old 7")), FacadeResult::Success);
    ASSERT_EQ(facade().setCurrentUser(user), FacadeResult::Success);
    ASSERT_TRUE(facade().decryptWrapperWithPassword(kChangeOldPassword));
    accounts->add(second, {kChangeNewPassword, 1, 1, {}});
    for (const QString& name : {user, second}) {
        facade().createCloudSyncUserWithEmailId(name);
        data->store().setSyncValue(1700000000, CloudKeys::kLastUpdatedTimestamp, name);
        ASSERT_EQ(data->store().getSyncObjectForKey(CloudKeys::kLastUpdatedTimestamp, name).toLongLong(), 1700000000);
    }
    setStored(kDatabaseUpdated, std::nullopt);
    const QString firstPath = facade().databaseFilePathForUser(user, nullptr);
    const QString secondPath = facade().databaseFilePathForUser(second, nullptr);
    const auto bytesOf = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray firstBytes = bytesOf(firstPath);
    ASSERT_FALSE(firstBytes.isEmpty());
    const auto movedAside = [](const QString& path) {
        return QFileInfo(path).dir().entryList({QFileInfo(path).fileName() + QStringLiteral(".*")});
    };

    RecordingController& controller = makeController();
    installCloud(controller);
    controller.lockFlow().initializePasswordPanel();
    ASSERT_EQ(controller.cloudAccount().selectedUserTitleInLoackPanel(), user);
    sendCloudPasswordPanel(controller, second, true, QStringLiteral("Not remembered"), kChangeNewPassword);

    EXPECT_TRUE(alerts.alerts().isEmpty()) << alertMessages().join('|').toStdString();
    // The chosen user's old file is kept aside; its new file has the new password as its first one.
    EXPECT_EQ(movedAside(secondPath).size(), 1);
    EXPECT_EQ(data->store().getSyncObjectForKey(CloudKeys::kLastUpdatedTimestamp, second).toLongLong(), 0);
    EXPECT_EQ(facade().getDefaultUser(), second);
    EXPECT_TRUE(facade().validatePasswordForUser(second, kChangeNewPassword, nullptr));
    EXPECT_TRUE(data->store().objectForKey(kDatabaseUpdated).toBool());
    // The other user's file and sync time are as they were.
    EXPECT_TRUE(movedAside(firstPath).isEmpty());
    EXPECT_EQ(bytesOf(firstPath), firstBytes);
    EXPECT_EQ(data->store().getSyncObjectForKey(CloudKeys::kLastUpdatedTimestamp, user).toLongLong(), 1700000000);
}

} // namespace
