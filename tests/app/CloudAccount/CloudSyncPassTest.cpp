// One synchronisation pass against the stand-in service: what it sends, in which order, and what the person sees. The
// pass runs on a cloud account whose host records the steps, without a controller; the ways into a pass go through
// the controller.
#include "CloudAccount/FakeCloudAccountHost.h"
#include "StandInServiceFixture.h"

#include "app/MenuItemTags.h"
#include "cloud/CloudPreferenceKeys.h"
#include "model/SettingsKeys.h"
#include "platform/SiteAddresses.h"
#include "platform/SystemDefaults.h"
#include "support/FakeWorkspace.h"

#include <QAction>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

const QString kPassPassword = QStringLiteral("Cloud pass 1");

// The stand-in service with the account of the unlocked default user.
class PassServiceFixture : public StandInServiceFixture {
protected:
    void SetUp() override
    {
        StandInServiceFixture::SetUp();
        useFixtureData(kPassPassword);
        data->restart();
        ASSERT_TRUE(facade().decryptWrapperWithPassword(kPassPassword));
        lockPanelAnswer.reset();
        user = facade().getDefaultUser();
        startService(user, {kPassPassword, 1, 1, {}});
    }

    // The stored method and account status of the user.
    void storeAccount(int method, int status)
    {
        chooseSyncMethod(method);
        store().setSyncValue(status, CloudKeys::kUserSubscriptionStatus);
    }

    // Turns the event loop until the pass is over (its worker and what it handed back).
    static bool passEnds(const CloudAccount& account, int limitMs = 8000)
    {
        QElapsedTimer waited;
        waited.start();
        while (account.isCloudSyncPassRunning() && waited.elapsed() < limitMs)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::processEvents();
        return !account.isCloudSyncPassRunning();
    }

    // The service takes the sign-in and never answers; the synchronous request gives up after `limitMs`.
    void stallTheSignIn(int limitMs)
    {
        settings.synchronousPostTimeoutMs = limitMs;
        CloudSettings::setForTesting(settings);
        StandInHttpsServer::Reply stall;
        stall.silent = true;
        server->setScript(QStringLiteral("login.php"), stall);
    }

    QString user;
};

class CloudSyncPassTest : public PassServiceFixture {
protected:
    void TearDown() override
    {
        if (m_account) {
            EXPECT_TRUE(passEnds(*m_account));
        }
        m_account.reset();
        PassServiceFixture::TearDown();
    }

    // An account with the master password in memory, as after an unlocked start.
    CloudAccount& account(int method = SyncMethod::kCloud, int status = 1)
    {
        storeAccount(method, status);
        host.setPassword(kPassPassword);
        m_account.reset();
        m_account = std::make_unique<CloudAccount>(host, host.lock.unlockedSession());
        return *m_account;
    }

    QStringList hostSteps() { return host.notedSteps(); }
    qsizetype countOfHostStep(const QString& step) { return hostSteps().count(step); }
    qsizetype indexOfHostStep(const QString& step) { return hostSteps().indexOf(step); }

    FakeCloudAccountHost host;
    std::unique_ptr<CloudAccount> m_account;
};

TEST_F(CloudSyncPassTest, OfflineOnlyAUserWhoWouldSynchroniseIsTold)
{
    struct Row {
        int method;
        int status;
        bool told;
    };
    CloudAccount& pass = account();
    reachability.change(ReachabilityMonitor::Status::NotReachable);
    for (const Row row : {Row{1, 1, true}, Row{1, 10, false}, Row{2, 1, false}, Row{3, 100, false}}) {
        SCOPED_TRACE(row.method * 1000 + row.status);
        store().setSyncValue(row.method, SettingsKeys::kSyncMethod);
        store().setSyncValue(row.status, CloudKeys::kUserSubscriptionStatus);
        const qsizetype before = alerts.alerts().size();
        pass.performSyncingWithCloudServer();
        EXPECT_FALSE(pass.isCloudSyncPassRunning());
        ASSERT_EQ(alerts.alerts().size(), before + (row.told ? 1 : 0));
        if (row.told) {
            EXPECT_EQ(alerts.alerts().last().title, QStringLiteral("Tessarin"));
            EXPECT_EQ(alerts.alerts().last().message,
                QStringLiteral("You must be connected to the Internet for Cloud Sync - please check your network "
                               "connection."));
            EXPECT_EQ(alerts.alerts().last().defaultButton, QStringLiteral("OK"));
        }
    }
    EXPECT_TRUE(server->log().isEmpty());
}

TEST_F(CloudSyncPassTest, AFullResyncTheServiceAskedForFlagsOnlyForCloudUsersAndIsConsumed)
{
    for (const int method : {SyncMethod::kCloud, SyncMethod::kWiFiOnly}) {
        SCOPED_TRACE(method);
        // The service keeps the same method (a change to cloud would ask for a full resync of its own).
        accounts->add(user, {kPassPassword, 1, method, {}});
        CloudAccount& pass = account(method);
        cloudManager->setDoesRequireCloudSync(true);
        const qsizetype resyncsBefore = countOfHostStep(QStringLiteral("syncAllrecordsWithCloud"));
        pass.performSyncingWithCloudServer();
        EXPECT_EQ(countOfHostStep(QStringLiteral("syncAllrecordsWithCloud")) - resyncsBefore,
            method == SyncMethod::kCloud ? 1 : 0);
        EXPECT_FALSE(cloudManager->doesRequireCloudSync());
        ASSERT_TRUE(passEnds(pass));
    }
}

TEST_F(CloudSyncPassTest, ARefusedSignInEndsThePass)
{
    accounts->add(user, {QStringLiteral("another password"), 1, 1, {}});
    CloudAccount& pass = account();
    pass.performSyncingWithCloudServer();
    ASSERT_TRUE(passEnds(pass));
    EXPECT_EQ(scripts(), QStringList{QStringLiteral("login.php")});
    for (const char* step :
        {"downloadSyncData", "authenticateUser", "showRecordsReceivedAlert", "showActivationDialog"})
        EXPECT_EQ(countOfHostStep(QString::fromLatin1(step)), 0) << step;
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(CloudSyncPassTest, WhileTheSignInStallsThisThreadRunsItsTimersAndThePassEndsUnanswered)
{
    stallTheSignIn(700);
    CloudAccount& pass = account();

    bool firedDuringPass = false;
    QTimer::singleShot(50, [&] { firedDuringPass = pass.isCloudSyncPassRunning(); });
    QElapsedTimer took;
    took.start();
    pass.performSyncingWithCloudServer();
    EXPECT_LT(took.elapsed(), 500); // back at once: the sign-in waits on the worker
    EXPECT_TRUE(pass.isCloudSyncPassRunning());
    // A second pass asked for meanwhile is not started.
    pass.performSyncingWithCloudServer();
    ASSERT_TRUE(passEnds(pass));
    EXPECT_TRUE(firedDuringPass);
    EXPECT_EQ(scripts(), QStringList{QStringLiteral("login.php")});
    EXPECT_EQ(countOfHostStep(QStringLiteral("showRecordsReceivedAlert")), 0);
    EXPECT_EQ(countOfHostStep(QStringLiteral("downloadSyncData")), 0);
}

TEST_F(CloudSyncPassTest, AnAccountEndingDuringASignInWaitsForItAndDropsWhatItHandsBack)
{
    stallTheSignIn(500);
    CloudAccount& pass = account();
    pass.performSyncingWithCloudServer();
    ASSERT_TRUE(pass.isCloudSyncPassRunning());
    const qsizetype stepsBefore = hostSteps().size();
    m_account.reset();
    QApplication::processEvents();
    EXPECT_EQ(hostSteps().size(), stepsBefore);
}

TEST_F(CloudSyncPassTest, AnActiveAccountIsCheckedAndItsChangesDownloaded)
{
    CloudAccount& pass = account();
    pass.performSyncingWithCloudServer();
    ASSERT_TRUE(passEnds(pass));
    EXPECT_EQ(scripts(), (QStringList{QStringLiteral("login.php"), QStringLiteral("checkUser.php")}));
    EXPECT_EQ(countOfHostStep(QStringLiteral("downloadSyncData")), 1);
    const qsizetype download = indexOfHostStep(QStringLiteral("downloadSyncData"));
    ASSERT_GE(download, 0);
    EXPECT_GT(indexOfHostStep(QStringLiteral("showRecordsReceivedAlert")), download);
    EXPECT_EQ(countOfHostStep(QStringLiteral("authenticateUser")), 0);
    EXPECT_EQ(countOfHostStep(QStringLiteral("showActivationDialog")), 0);
}

TEST_F(CloudSyncPassTest, AWifiUsersAccountIsRenewedWithoutADownload)
{
    accounts->add(user, {kPassPassword, 1, 2, {}});
    CloudAccount& pass = account(SyncMethod::kWiFiOnly);
    pass.performSyncingWithCloudServer();
    ASSERT_TRUE(passEnds(pass));
    EXPECT_EQ(scripts().value(0), QStringLiteral("login.php"));
    EXPECT_FALSE(scripts().contains(QStringLiteral("getSyncDiff.php")));
    EXPECT_EQ(countOfHostStep(QStringLiteral("downloadSyncData")), 0);
    EXPECT_EQ(countOfHostStep(QStringLiteral("authenticateUser")), 1);
    EXPECT_EQ(countOfHostStep(QStringLiteral("showActivationDialog")), 0);
    EXPECT_GT(indexOfHostStep(QStringLiteral("showRecordsReceivedAlert")),
        indexOfHostStep(QStringLiteral("authenticateUser")));
}

// --- The activation dialog of an account whose address is not confirmed ---

struct PassActivationCase {
    const char* name;
    int button;
    std::optional<int> resendStatus; // the service's answer to the resend
    const char* message; // what the person is told afterwards; none: nothing
    bool opensChangeEmail;
};

class ActivationDialogTest : public CloudSyncPassTest, public ::testing::WithParamInterface<PassActivationCase> { };

TEST_P(ActivationDialogTest, TheButtonsAnswerThenTheAccountIsRenewed)
{
    const PassActivationCase row = GetParam();
    FakeWorkspace workspace;
    SystemDefaults::setValue(QLatin1String(SiteAddresses::kCloudWebSiteKey), QStringLiteral("https://web.example/"));
    accounts->add(user, {kPassPassword, 10, 1, {}});
    if (row.resendStatus) {
        const int status = *row.resendStatus;
        server->setHandler(QStringLiteral("resendActivationMail.php"), [status](const StandInHttpsServer::Request&) {
            return StandInHttpsServer::Reply{200, "{\"status\":" + QByteArray::number(status) + "}"};
        });
    }
    alerts.answerNext(row.button);
    CloudAccount& pass = account();
    pass.performSyncingWithCloudServer();
    ASSERT_TRUE(passEnds(pass));

    ASSERT_GE(alerts.alerts().size(), 1);
    const FakeAlertPresenter::Alert dialog = alerts.alerts().first();
    EXPECT_EQ(dialog.title, QStringLiteral("Tessarin Dadi"));
    EXPECT_EQ(dialog.message, CloudAccount::kActivationPendingMessage);
    EXPECT_EQ(dialog.defaultButton, QStringLiteral("OK"));
    EXPECT_EQ(dialog.alternateButton, QStringLiteral("Resend Activation Link"));
    EXPECT_EQ(dialog.otherButton, QStringLiteral("Change E-mail and Resend Activation Link"));
    // The message names the button it sits beside, and spells "e-mail" as the set-up does.
    EXPECT_TRUE(
        dialog.message.contains(QStringLiteral("press ") + dialog.defaultButton + QStringLiteral(" to refresh")))
        << dialog.message.toStdString();
    for (const QString& text : {dialog.message, dialog.otherButton})
        EXPECT_FALSE(
            text.contains(QRegularExpression(QStringLiteral("\\bemail"), QRegularExpression::CaseInsensitiveOption)))
            << text.toStdString();
    QStringList after = messages().mid(1);
    EXPECT_EQ(after, row.message ? QStringList{QString::fromUtf8(row.message)} : QStringList{});
    EXPECT_EQ(scripts().contains(QStringLiteral("resendActivationMail.php")), row.resendStatus.has_value());
    EXPECT_EQ(workspace.opened,
        row.opensChangeEmail
            ? QList<QUrl>{QUrl(QStringLiteral("https://web.example/personal/webclient/changeEmail.php"))}
            : QList<QUrl>{});
    // No check-user request or download for an account that is not active; the account is renewed after the
    // dialog in every case.
    EXPECT_FALSE(scripts().contains(QStringLiteral("getSyncDiff.php")));
    EXPECT_EQ(countOfHostStep(QStringLiteral("authenticateUser")), 1);
    EXPECT_GT(
        indexOfHostStep(QStringLiteral("authenticateUser")), indexOfHostStep(QStringLiteral("showActivationDialog")));
}

INSTANTIATE_TEST_SUITE_P(Buttons, ActivationDialogTest,
    ::testing::Values(PassActivationCase{"ok", kAlertDefaultReturn, std::nullopt, nullptr, false},
        PassActivationCase{"resent", kAlertAlternateReturn, 1,
            "Your Tessarin activation mail has been resent to your email.Please activate your account before you "
            "start using Tessarin",
            false},
        PassActivationCase{"already_active", kAlertAlternateReturn, 3, "Account already activated", false},
        PassActivationCase{"not_sent", kAlertAlternateReturn, 4,
            "There was an error while trying to send the activation mail. Please try again later", false},
        PassActivationCase{"unexplained", kAlertAlternateReturn, 9, nullptr, false},
        PassActivationCase{"change_email", kAlertOtherReturn, std::nullopt, nullptr, true},
        PassActivationCase{"closed", kAlertAbortedReturn, std::nullopt, nullptr, false}),
    [](const ::testing::TestParamInfo<PassActivationCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(CloudSyncPassTest, ChangeEmailWithoutTheServicesWebSiteSaysSoAndOpensNothing)
{
    FakeWorkspace workspace;
    CloudAccount& pass = account();
    alerts.answerNext(kAlertOtherReturn);
    pass.showActivationDialog();
    EXPECT_TRUE(workspace.opened.isEmpty());
    ASSERT_EQ(messages().size(), 2);
    EXPECT_EQ(
        messages().at(1), QStringLiteral("The cloud service's web site is not configured for this installation."));
}

// --- Every way into a pass, with and without a configured service ---

// A controller with the installation's own answer to whether a cloud service is configured.
class CloudPassController : public RecordingController {
public:
    using RecordingController::RecordingController;
    bool cloudServiceConfigured() const override { return TKController::cloudServiceConfigured(); }
};

struct PassEntryCase {
    const char* name;
    bool configured;
    // Enters; the set-up window answers whether the choice was taken.
    std::optional<bool> (*enter)(CloudPassController&);
    bool passReachesService;
    QString alert; // what the person is told; empty: nothing
};

class PassControllerFixture : public PassServiceFixture {
protected:
    void TearDown() override
    {
        if (m_controller) {
            EXPECT_TRUE(passEnds(m_controller->cloudAccount()));
        }
        PassServiceFixture::TearDown();
    }

    // A shown window as after an unlocked start, with the cloud installed.
    CloudPassController& controller()
    {
        storeAccount(SyncMethod::kCloud, 1);
        CloudPassController& made = makeShownController<CloudPassController>();
        made.lockFlow().createLockPanelTabView();
        made.lockFlow().initializePasswordPanel();
        installCloud(made);
        made.lockFlow().setMPassword(kPassPassword);
        return made;
    }
};

class PassEntryTest : public PassControllerFixture, public ::testing::WithParamInterface<PassEntryCase> { };

TEST_P(PassEntryTest, APassRunsOnlyWithAConfiguredService)
{
    const PassEntryCase& row = GetParam();
    CloudPassController& pass = controller();
    if (!row.configured)
        CloudSettings::setForTesting(CloudSettings{});
    lockPanelAnswer = kPassPassword;
    const std::optional<bool> accepted = row.enter(pass);
    ASSERT_TRUE(passEnds(pass.cloudAccount()));
    if (accepted) {
        EXPECT_EQ(*accepted, row.configured);
    }
    EXPECT_EQ(scripts().contains(QStringLiteral("login.php")), row.passReachesService);
    if (!row.configured) {
        EXPECT_TRUE(server->log().isEmpty());
    }
    EXPECT_EQ(messages(), row.alert.isEmpty() ? QStringList{} : QStringList{row.alert});
}

std::optional<bool> enterAtStartup(CloudPassController& pass)
{
    pass.doOtherUnfinshedTasksAftreLaunch();
    return std::nullopt;
}

std::optional<bool> enterByUnlocking(CloudPassController& pass)
{
    pass.lockFlow().displayLockPanel();
    return std::nullopt;
}

std::optional<bool> enterByTheCloudSyncItem(CloudPassController& pass)
{
    // As after start-up: the menus are connected and checked.
    pass.setIconToMenuItems();
    QAction* item = pass.mainWindow()->menuItemWithTag(MenuItemTags::kCloudSyncMenuItemTag);
    EXPECT_NE(item, nullptr);
    if (item != nullptr)
        item->trigger();
    return std::nullopt;
}

std::optional<bool> enterBySetupWindow(CloudPassController& pass)
{
    return pass.acceptSyncMethod(SyncMethod::kCloud);
}

INSTANTIATE_TEST_SUITE_P(Entries, PassEntryTest,
    ::testing::Values(PassEntryCase{"startup", true, &enterAtStartup, true, {}},
        PassEntryCase{"startup_not_configured", false, &enterAtStartup, false, {}},
        PassEntryCase{"unlock", true, &enterByUnlocking, true, {}},
        PassEntryCase{"unlock_not_configured", false, &enterByUnlocking, false, {}},
        PassEntryCase{"cloud_sync_item", true, &enterByTheCloudSyncItem, true, {}},
        PassEntryCase{"cloud_sync_item_not_configured", false, &enterByTheCloudSyncItem, false,
            TSNRequestManager::kNotConfiguredMessage},
        PassEntryCase{"setup_window", true, &enterBySetupWindow, false, {}},
        PassEntryCase{"setup_window_not_configured", false, &enterBySetupWindow, false,
            StartupWizardWindow::kNoCloudServiceMessage}),
    [](const ::testing::TestParamInfo<PassEntryCase>& testCase) { return std::string(testCase.param.name); });

// --- Quitting while the service hangs ---

struct HungStepCase {
    const char* name;
    const char* script; // the request the service takes and never answers
};

class QuitDuringAPassTest : public PassControllerFixture, public ::testing::WithParamInterface<HungStepCase> {
protected:
    // The service takes the script's requests and never answers, within limits far past the quit's.
    void hang(const QString& script)
    {
        settings.queuedTimeoutMs = settings.synchronousPostTimeoutMs = settings.synchronousGetTimeoutMs = 60000;
        CloudSettings::setForTesting(settings);
        StandInHttpsServer::Reply stall;
        stall.silent = true;
        server->setScript(script, stall);
    }

    // Turns the event loop (and the pass's timers) until the service has read a request of the script.
    bool serviceReads(const QString& script)
    {
        QElapsedTimer waited;
        waited.start();
        while (!scripts().contains(script) && waited.elapsed() < 8000) {
            clock.advance(100);
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return scripts().contains(script);
    }

    // The next start of the application: a request manager and a controller of its own, the service answering.
    CloudPassController& nextStart()
    {
        endController();
        cloudManager = std::make_unique<TSNRequestManager>();
        TSNRequestManager::setSharedForTesting(cloudManager.get());
        accounts = std::make_unique<StandInAccounts>(*server);
        accounts->add(user, {kPassPassword, 1, 1, {}});
        server->setScript(QStringLiteral("getSyncDiff.php"), {200, R"({"auth":1,"timeStamp":1700000000})"});
        server->clearLog();
        return controller();
    }
};

TEST_P(QuitDuringAPassTest, QuittingEndsAtOnceAndTheNextStartDoesThePassAgain)
{
    const QString hung = QString::fromLatin1(GetParam().script);
    hang(hung);
    CloudPassController& first = controller();
    first.performSyncingWithCloudServer();
    ASSERT_TRUE(serviceReads(hung));

    QElapsedTimer took;
    took.start();
    first.terminate();
    m_controller.reset(); // what the end of the event loop leads to
    // Far below the service's 60-second limits set above, and loose enough for a slow, loaded machine.
    EXPECT_LT(took.elapsed(), 10000);
    EXPECT_EQ(leaves, 1);
    // The pass that was cut short moved nothing on: its download is asked for whole again.
    EXPECT_EQ(cloudManager->getLastSyncTime(), 0);

    CloudPassController& next = nextStart();
    next.performSyncingWithCloudServer();
    ASSERT_TRUE(serviceReads(QStringLiteral("getSyncDiff.php")));
    ASSERT_TRUE(passEnds(next.cloudAccount()));
    EXPECT_TRUE(cloudManager->waitUntilAllOperationsAreFinished(8000));
    // Signed in first; the account check and the download then run on threads of their own, in either order.
    const QStringList asked = scripts();
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.first(), QStringLiteral("login.php"));
    EXPECT_TRUE(asked.contains(QStringLiteral("checkUser.php"))) << asked.join(u' ').toStdString();
    EXPECT_EQ(cloudManager->lastUpdatedTimestamp(), QStringLiteral("1700000000"));
}

INSTANTIATE_TEST_SUITE_P(Hung, QuitDuringAPassTest,
    ::testing::Values(HungStepCase{"sign_in", "login.php"}, HungStepCase{"account_check", "checkUser.php"},
        HungStepCase{"download", "getSyncDiff.php"}),
    [](const ::testing::TestParamInfo<HungStepCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
