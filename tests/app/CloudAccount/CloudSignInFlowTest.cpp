#include "CloudAccount/FakeCloudAccountHost.h"
#include "StandInServiceFixture.h"

#include "app/CloudPanelsState.h"
#include "app/LockPanelPreferenceKeys.h"
#include "app/PasswordPanelKeys.h"
#include "app/StartupPreferenceKeys.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/TSNServerCommunicator.h"
#include "facade/ExchangeHooks.h"
#include "facade/StoredItemKeys.h"
#include "facade/UserPreferenceKeys.h"
#include "lock/CloudSignInPanel.h"
#include "lock/CloudSyncChangePasswordPanel.h"
#include "lock/CloudSyncPasswordPanel.h"
#include "lock/TSNPatternView.h"
#include "support/GuiFixture.h"
#include "support/PatternDrawing.h"
#include "widgets/ModalSession.h"
#include "widgets/RevealablePasswordField.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

const QString kSignInCloudPassword = QStringLiteral("Cloud pass 1");
const QString kSignInWrongAlert = QStringLiteral("The password you entered is incorrect. Please try again.");

// An open database of a user whose cloud account exists on the stand-in service, and a controller with the cloud
// installed and its password panels made.
class CloudSignInFlowTest : public StandInServiceFixture {
protected:
    void SetUp() override
    {
        StandInServiceFixture::SetUp();
        useFixtureData();
        user = facade().getDefaultUser();
        chooseSyncMethod(SyncMethod::kCloud);
    }

    RecordingController& prepare(const StandInAccounts::Account& account = {kSignInCloudPassword, 1, 1, {}},
        TestCertificates::Leaf leaf = TestCertificates::Leaf::Trusted)
    {
        startService(user, account, leaf);
        RecordingController& controller = makeController();
        installCloud(controller);
        controller.lockFlow().createLockPanelTabView();
        controller.cloudAccount().initialize_InitialSetPwdPopUpButton();
        return controller;
    }

    // The same for an account with two-factor sign-in (code "654321"), its panel answered with the cloud password.
    RecordingController& prepareTwoFactor(const QString& resendMessage)
    {
        RecordingController& controller = prepare();
        accounts->setTwoFactor(user, QStringLiteral("654321"), resendMessage);
        onModalWindow = [this](QWidget* window) {
            if (window == &panel()) {
                panel().passwordField()->setText(kSignInCloudPassword);
                Q_EMIT panel().signInRequested();
            }
        };
        return controller;
    }

    CloudSignInPanel& panel() { return m_controller->cloudAccount().cloudSignInPanel(); }
    void give(const QString& text)
    {
        panel().passwordField()->setText(text);
        m_controller->cloudAccount().initialSetPwdLockPanelOK();
    }
    int storedCount()
    {
        FacadeResult code = FacadeResult::Success;
        return facade().numberofAttemptsLeft(user, &code);
    }
    void storeCount(int count) { ASSERT_EQ(facade().setNumberofAttemptsLeft(count, user), FacadeResult::Success); }

    QString user;
};

// --- Refusals: the lock panel's table, counted for the user on the panel ---

struct SignInFailureRow {
    const char* name;
    int failures; // the count after this refusal
    int clearData;
};

class CloudSignInFailureTest : public CloudSignInFlowTest, public ::testing::WithParamInterface<SignInFailureRow> { };

TEST_P(CloudSignInFailureTest, EachRefusalStoresItsCountAndBringsItsOutcome)
{
    const SignInFailureRow& row = GetParam();
    RecordingController& controller = prepare();
    setStored(LockPanelKeys::kClearDataOnAccountLock, QVariant(row.clearData));
    FacadeResult code = FacadeResult::Success;
    const QString databaseFile = facade().databaseFilePathForUser(user, &code);
    ASSERT_TRUE(QFile::exists(databaseFile));
    storeCount(row.failures - 1);

    give(QStringLiteral("wrong password"));

    EXPECT_EQ(storedCount(), row.failures);
    const QStringList shown = messages();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), kSignInWrongAlert);
    EXPECT_EQ(shown.contains(QStringLiteral("Only 5 attempts left !!!")), row.failures == 5);
    const int wait = row.failures >= 4 && row.failures <= 9 ? 5 * row.failures - 15 : 0;
    EXPECT_EQ(panel().isWaiting(), wait > 0);
    if (row.failures >= 4 && row.failures < 10)
        EXPECT_EQ(panel().attemptsLabel()->text(), QStringLiteral("%1 attempts left").arg(10 - row.failures));
    else
        EXPECT_TRUE(panel().attemptsLabel()->isHidden());
    if (wait > 0) {
        EXPECT_FALSE(panel().passwordField()->isEnabled());
        EXPECT_EQ(panel().signInButton()->text(), QStringLiteral("Sign in")); // until the first tick
        for (int left = wait - 1; left > 0; --left) {
            clock.advance(1000);
            EXPECT_EQ(panel().signInButton()->text(), QStringLiteral("Wait %1").arg(left));
        }
        clock.advance(1000);
        EXPECT_EQ(panel().signInButton()->text(), QStringLiteral("Sign in"));
        EXPECT_TRUE(panel().signInButton()->isEnabled());
        EXPECT_TRUE(panel().passwordField()->isEnabled());
    }
    const bool blocked = row.failures == 10;
    EXPECT_EQ(scripts().contains(QStringLiteral("blockAccount.php")), blocked);
    EXPECT_EQ(leaves, blocked ? 1 : 0);
    EXPECT_EQ(controller.mShouldTerminateImmediately(), blocked);
    if (blocked) {
        EXPECT_EQ(alerts.alerts().last().title, QStringLiteral("Account Blocked"));
        for (QWidget* control :
            {static_cast<QWidget*>(panel().signInButton()), static_cast<QWidget*>(panel().textSegmentButton()),
                static_cast<QWidget*>(panel().patternSegmentButton()), static_cast<QWidget*>(panel().passwordField())})
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    }
    EXPECT_EQ(QFile::exists(databaseFile), !(blocked && row.clearData == 1));
}

INSTANTIATE_TEST_SUITE_P(Rows, CloudSignInFailureTest,
    ::testing::Values(SignInFailureRow{"First", 1, 1}, SignInFailureRow{"Third", 3, 1},
        SignInFailureRow{"Fourth", 4, 1}, SignInFailureRow{"Fifth", 5, 1}, SignInFailureRow{"Sixth", 6, 1},
        SignInFailureRow{"Ninth", 9, 1}, SignInFailureRow{"TenthKeepsTheFile", 10, 0},
        SignInFailureRow{"TenthClearsTheFile", 10, 1}),
    [](const ::testing::TestParamInfo<SignInFailureRow>& testCase) { return std::string(testCase.param.name); });

TEST_F(CloudSignInFlowTest, NeitherAShortPasswordNorAnUnansweredSignInIsCounted)
{
    prepare();
    storeCount(2);
    give(QStringLiteral("x"));
    EXPECT_EQ(messages(), QStringList{kSignInWrongAlert});
    EXPECT_FALSE(scripts().contains(QStringLiteral("login.php")));
    EXPECT_EQ(storedCount(), 2);

    server.reset(); // nobody answers any more
    give(QStringLiteral("wrong password"));
    EXPECT_EQ(messages().last(), TSNServerCommunicator::kFailureMessage);
    EXPECT_EQ(storedCount(), 2);
    EXPECT_FALSE(panel().isWaiting());

    reachability.change(ReachabilityMonitor::Status::NotReachable);
    const qsizetype before = messages().size();
    give(QStringLiteral("wrong password"));
    EXPECT_EQ(messages().size(), before + 1); // the network check's own alert
    EXPECT_EQ(storedCount(), 2);
}

TEST_F(CloudSignInFlowTest, ChoosingAnotherUserShowsThatUsersCount)
{
    prepare();
    storeCount(6);
    QComboBox* popup = panel().userPopup();
    popup->addItem(QStringLiteral("other@example.com"));
    popup->setCurrentText(QStringLiteral("other@example.com"));
    EXPECT_TRUE(panel().attemptsLabel()->isHidden());
    popup->setCurrentText(user);
    EXPECT_FALSE(panel().attemptsLabel()->isHidden());
    EXPECT_EQ(panel().attemptsLabel()->text(), QStringLiteral("4 attempts left"));
    EXPECT_EQ(m_controller->lockFlow().mNumberOfAttempts(), 6);
}

// --- Accepted ---

struct SignInAcceptedRow {
    const char* name;
    int storedStatus; // the account status code kept here before the sign-in
    int status; // the code the sign-in answers (0: none, which keeps the stored one)
    int method; // the account's sync method, which the sign-in's answer stores
    bool passwordSet;
};

class CloudSignInAcceptedTest : public CloudSignInFlowTest, public ::testing::WithParamInterface<SignInAcceptedRow> { };

TEST_P(CloudSignInAcceptedTest, ASignedInAccountsPasswordBecomesTheMasterPassword)
{
    const SignInAcceptedRow& row = GetParam();
    chooseSyncMethod(row.method);
    RecordingController& controller = prepare({kSignInCloudPassword, row.status, row.method, {}});
    storeCount(3);
    store().setSyncValue(row.storedStatus, CloudKeys::kUserSubscriptionStatus, user);
    setStored(kDatabaseUpdated, std::nullopt);
    // One built-in category gone: only the built-in set brings it back.
    ASSERT_EQ(facade().removeCategory(GuiFixture::kBusinessUID), FacadeResult::Success);
    const auto hasBusiness = [this] {
        const QVariantList categories = facade().categories();
        return std::any_of(categories.cbegin(), categories.cend(), [](const QVariant& category) {
            return category.toMap().value(kItemName).toString() == QStringLiteral("Business");
        });
    };
    ASSERT_FALSE(hasBusiness());

    give(kSignInCloudPassword);

    FacadeResult code = FacadeResult::Success;
    EXPECT_EQ(facade().validatePasswordForUser(user, kSignInCloudPassword, &code), row.passwordSet);
    EXPECT_EQ(store().objectForKey(kDatabaseUpdated).toBool(), row.passwordSet);
    EXPECT_EQ(controller.lockFlow().session().mPassword(), kSignInCloudPassword);
    // A cloud account brings its own types and categories; any other method starts from the built-in set.
    const bool defaultsAdded = row.method != SyncMethod::kCloud;
    EXPECT_EQ(hasBusiness(), defaultsAdded);
    if (row.passwordSet) {
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(storedCount(), 0);
        EXPECT_EQ(panel().result(), QDialog::Accepted);
    } else {
        EXPECT_EQ(
            messages(), QStringList{QStringLiteral("Your password doesn't match with the cloud server password.")});
        EXPECT_EQ(panel().passwordField()->secureField()->selectedText(), kSignInCloudPassword);
        EXPECT_EQ(storedCount(), 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CloudSignInAcceptedTest,
    ::testing::Values(SignInAcceptedRow{"Active", 100, 1, SyncMethod::kCloud, true},
        SignInAcceptedRow{"ActivationPending", 100, 10, SyncMethod::kCloud, true},
        SignInAcceptedRow{"NoAccountStatus", 100, 0, SyncMethod::kCloud, false},
        SignInAcceptedRow{"NoSuchAccount", 7, 0, SyncMethod::kCloud, false},
        SignInAcceptedRow{"ActiveWiFi", 100, 1, SyncMethod::kWiFiOnly, true},
        SignInAcceptedRow{"ActivationPendingNoSync", 100, 10, SyncMethod::kNone, true}),
    [](const ::testing::TestParamInfo<SignInAcceptedRow>& testCase) { return std::string(testCase.param.name); });

TEST_F(CloudSignInFlowTest, TheEntryKindIsRememberedAndADrawnPatternSignsInLikeText)
{
    const QString pattern = QStringLiteral("1236");
    RecordingController& controller = prepare({pattern, 1, 1, {}});
    controller.cloudAccount().initialSetPwdLockPanelPattern(panel().patternSegmentButton());
    EXPECT_EQ(store().objectForKey(PasswordPanelKeys::kLastSyncPasswordType).toInt(), 1);
    onModalWindow = [this](QWidget* window) {
        if (window == &panel()) {
            EXPECT_TRUE(panel().isPatternShown());
            drawOnGrid(
                *panel().tabView()->widget(CloudSignInPanel::kPatternTab)->findChild<TSNPatternView*>(), {1, 2, 3, 6});
        }
    };
    controller.cloudAccount().showInitialSetPasswordForCloudServer();
    FacadeResult code = FacadeResult::Success;
    EXPECT_TRUE(facade().validatePasswordForUser(user, pattern, &code));

    controller.cloudAccount().initialSetPwdLockPanelPattern(panel().textSegmentButton());
    EXPECT_EQ(store().objectForKey(PasswordPanelKeys::kLastSyncPasswordType).toInt(), 2);
    onModalWindow = [this](QWidget* window) {
        if (window == &panel()) {
            EXPECT_FALSE(panel().isPatternShown());
            panel().reject();
        }
    };
    controller.cloudAccount().showInitialSetPasswordForCloudServer();
}

// The sample records box is offered only where ticking it adds records: a cloud installation's records are the
// account's, which its first download brings; another method's sign-in imports them here.
struct SampleRecordsRow {
    const char* name;
    int method;
    bool offered;
};

class CloudSignInSampleRecordsTest : public CloudSignInFlowTest,
                                     public ::testing::WithParamInterface<SampleRecordsRow> {
protected:
    struct SampleImports : QRFImportHook {
        void importQRFFile(TessarinDataBaseWrapper&, const QString& path, const QString&) override { paths << path; }
        QStringList paths;
    };
    void TearDown() override
    {
        ExchangeHooks::setQRFImportHook(nullptr);
        CloudSignInFlowTest::TearDown();
    }
    SampleImports imports;
};

TEST_P(CloudSignInSampleRecordsTest, TheBoxIsOfferedOnlyWhereItAddsRecords)
{
    const SampleRecordsRow& row = GetParam();
    chooseSyncMethod(row.method);
    RecordingController& controller = prepare({kSignInCloudPassword, 1, row.method, {}});
    ExchangeHooks::setQRFImportHook(&imports);
    bool shown = false;
    bool ticked = false;
    onModalWindow = [&](QWidget* window) {
        if (window != &panel())
            return;
        shown = panel().sampleRecordsButton()->isVisible();
        ticked = panel().sampleRecordsButton()->isChecked();
        panel().passwordField()->setText(kSignInCloudPassword);
        Q_EMIT panel().signInRequested();
    };
    controller.cloudAccount().showInitialSetPasswordForCloudServer();
    EXPECT_EQ(shown, row.offered);
    EXPECT_EQ(ticked, row.offered);
    EXPECT_EQ(panel().result(), QDialog::Accepted);
    EXPECT_FALSE(store().objectForKey(StartupKeys::kCloudSampleRecordsPending).toBool());
    EXPECT_EQ(imports.paths, row.offered ? QStringList{PasswordPanelKeys::kSampleRecordsPath} : QStringList());
}

INSTANTIATE_TEST_SUITE_P(Methods, CloudSignInSampleRecordsTest,
    ::testing::Values(SampleRecordsRow{"Cloud", SyncMethod::kCloud, false},
        SampleRecordsRow{"WiFiOnly", SyncMethod::kWiFiOnly, true}),
    [](const ::testing::TestParamInfo<SampleRecordsRow>& testCase) { return std::string(testCase.param.name); });

// --- Reached from start-up ---

struct SignInRoadRow {
    const char* name;
    bool firstRunDone;
};

class CloudSignInRoadTest : public CloudSignInFlowTest, public ::testing::WithParamInterface<SignInRoadRow> { };

TEST_P(CloudSignInRoadTest, StartUpSignsInThroughThePanel)
{
    startService(user, {kSignInCloudPassword, 1, 1, {}});
    setStored(kIsAppUpgraded, QVariant(true));
    setStored(kApplicationFirstRun, QVariant(!GetParam().firstRunDone));
    setStored(kDatabaseUpdated, std::nullopt);
    setStored(StartupKeys::kShouldRunSetupWizard, std::nullopt);
    RecordingController& controller = makeController();
    installCloud(controller);
    cloudAnswers.userExists = true;
    onModalWindow = [](QWidget* window) {
        if (auto* shown = qobject_cast<CloudSignInPanel*>(window)) {
            shown->passwordField()->setText(kSignInCloudPassword);
            Q_EMIT shown->signInRequested();
        }
    };

    start();

    EXPECT_EQ(countOfStep(QStringLiteral("showInitialSetPasswordForCloudServer")), 1);
    FacadeResult code = FacadeResult::Success;
    EXPECT_TRUE(facade().validatePasswordForUser(user, kSignInCloudPassword, &code));
    EXPECT_TRUE(store().objectForKey(kDatabaseUpdated).toBool());
}

INSTANTIATE_TEST_SUITE_P(Roads, CloudSignInRoadTest,
    ::testing::Values(SignInRoadRow{"FirstPasswordAfterRun", true}, SignInRoadRow{"CloudSignIn", false}),
    [](const ::testing::TestParamInfo<SignInRoadRow>& testCase) { return std::string(testCase.param.name); });

// --- The service's certificate ---

struct CertificateRow {
    const char* name;
    TestCertificates::Leaf leaf;
    // The check's reason the person is told; none where the sign-in goes through.
    const char* reason;
};

class CloudSignInCertificateTest : public CloudSignInFlowTest, public ::testing::WithParamInterface<CertificateRow> { };

// A certificate the check refuses is told as what it is, with its reason and the warning that the connection may be
// intercepted; nothing is counted as a wrong password and no password is set.
TEST_P(CloudSignInCertificateTest, ARefusedCertificateIsToldWithItsReason)
{
    const CertificateRow& row = GetParam();
    prepare({kSignInCloudPassword, 1, 1, {}}, row.leaf);
    give(kSignInCloudPassword);
    FacadeResult result = FacadeResult::Success;
    if (row.reason == nullptr) {
        EXPECT_EQ(messages(), QStringList());
        EXPECT_TRUE(facade().validatePasswordForUser(user, kSignInCloudPassword, &result));
        return;
    }
    EXPECT_EQ(messages(),
        QStringList{QStringLiteral("The cloud service's certificate was refused (%1). The connection may be "
                                   "intercepted, so nothing was sent. Check this computer's date and time and the "
                                   "network you are on, then try again.")
                        .arg(QString::fromUtf8(row.reason))});
    EXPECT_EQ(storedCount(), 0);
    EXPECT_FALSE(facade().validatePasswordForUser(user, kSignInCloudPassword, &result));
    EXPECT_EQ(server->requests(), 0);
}

INSTANTIATE_TEST_SUITE_P(Certificates, CloudSignInCertificateTest,
    ::testing::Values(CertificateRow{"Expired", TestCertificates::Leaf::Expired, "The certificate has expired"},
        CertificateRow{"OtherHost", TestCertificates::Leaf::OtherHost,
            "The host name did not match any of the valid hosts for this certificate"},
        CertificateRow{"UntrustedAuthority", TestCertificates::Leaf::UntrustedAuthority,
            "The root certificate of the certificate chain is self-signed, and untrusted"},
        CertificateRow{"Good", TestCertificates::Leaf::Trusted, nullptr}),
    [](const ::testing::TestParamInfo<CertificateRow>& testCase) { return std::string(testCase.param.name); });

// --- Two-factor code ---

TEST_F(CloudSignInFlowTest, ASignInWithTwoFactorAsksForTheCodeUntilTheServiceAcceptsOne)
{
    RecordingController& controller = prepareTwoFactor(QStringLiteral("%@ %s %n"));
    // Each prompt's button and field, then the error alert it brings.
    for (const auto& [button, code] : std::vector<std::pair<int, QString>>{{kAlertDefaultReturn, QString()},
             {kAlertDefaultReturn, QStringLiteral("12345")}, {kAlertDefaultReturn, QStringLiteral("123456")},
             {kAlertOtherReturn, QString()}, {kAlertDefaultReturn, QStringLiteral("654321")}}) {
        alerts.answerNext(button);
        alerts.answerAccessoryNext(code);
        if (code != QStringLiteral("654321"))
            alerts.answerNext(kAlertDefaultReturn);
    }

    controller.cloudAccount().showInitialSetPasswordForCloudServer();

    FacadeResult result = FacadeResult::Success;
    EXPECT_TRUE(facade().validatePasswordForUser(user, kSignInCloudPassword, &result));
    QStringList titles;
    for (const FakeAlertPresenter::Alert& alert : alerts.alerts())
        titles << alert.title;
    ASSERT_FALSE(titles.isEmpty());
    // A short title; what is asked stands in the message.
    const QString prompt = QStringLiteral("Two-Factor Authentication");
    const QString asked = alerts.alerts().first().message;
    // Plain English: the words spelt out, the address an e-mail address.
    EXPECT_EQ(asked,
        QStringLiteral("You have enabled two-factor authentication. A six-digit code has been sent to your Tessarin "
                       "Dadi e-mail address. Please enter your authorization code:"));
    EXPECT_EQ(alerts.alerts().first().otherButton, QStringLiteral("Resend Code"));
    const QString error = QStringLiteral("Error!");
    const QString wrongCode = QStringLiteral("Wrong Sign-In Code");
    EXPECT_EQ(titles, (QStringList{prompt, error, prompt, error, prompt, wrongCode, prompt, error, prompt}));
    EXPECT_EQ(messages(),
        (QStringList{asked, QStringLiteral("Code cannot be empty"), asked, QStringLiteral("Please enter a valid code"),
            asked,
            QStringLiteral("The sign-in code you entered is wrong. Please enter the six-digit code from the latest "
                           "e-mail, or choose Resend Code to get a new one."),
            asked, QStringLiteral("%@ %s %n"), asked}));
    EXPECT_EQ(accounts->twoFactorCodes(), (QStringList{QStringLiteral("123456"), QStringLiteral("654321")}));
    EXPECT_EQ(leaves, 0);
}

// The sign-in makes the password anew: the start-up's other password panel does not open over it.
TEST_F(CloudSignInFlowTest, NoCloudPasswordPanelOpensOverTheSignIn)
{
    RecordingController& controller = prepare();
    int otherPanels = 0;
    onModalWindow = [&](QWidget* window) {
        if (window == &panel()) {
            controller.cloudAccount().showInitialCloudSyncChangePassword(5);
            panel().reject();
        } else if (auto* other = qobject_cast<QDialog*>(window)) {
            ++otherPanels;
            other->hide();
            ModalSession::abortModal();
        }
    };
    controller.cloudAccount().showInitialSetPasswordForCloudServer();
    EXPECT_EQ(otherPanels, 0);
    EXPECT_FALSE(controller.cloudAccount().cloudSyncPasswordPanel().isVisible());
}

// Escape on the prompt is its cancel: the code the field held is not sent and nothing is said; the prompt comes
// again, and only its OK sends a code.
TEST_F(CloudSignInFlowTest, EscapeOnTheCodePromptSendsNothingAndAsksAgain)
{
    RecordingController& controller = prepareTwoFactor(QStringLiteral("unused"));
    alerts.answerNext(kAlertAbortedReturn);
    alerts.answerAccessoryNext(QStringLiteral("654321"));
    alerts.answerNext(kAlertDefaultReturn);
    alerts.answerAccessoryNext(QStringLiteral("654321"));
    controller.cloudAccount().showInitialSetPasswordForCloudServer();
    ASSERT_EQ(alerts.alerts().size(), 2) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(alerts.alerts().at(0).message, alerts.alerts().at(1).message);
    EXPECT_TRUE(
        alerts.alerts().at(1).message.startsWith(QStringLiteral("You have enabled two-factor authentication.")));
    EXPECT_EQ(accounts->twoFactorCodes(), QStringList{QStringLiteral("654321")});
    EXPECT_EQ(leaves, 0);
}

TEST_F(CloudSignInFlowTest, QuitOnTheCodePromptEndsTheApplication)
{
    RecordingController& controller = prepare();
    alerts.answerNext(kAlertAlternateReturn);
    controller.cloudAccount().show2FactorAuthenticationDialog();
    EXPECT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(leaves, 1);
    EXPECT_FALSE(scripts().contains(QStringLiteral("2factor.php")));
}

// --- On a cloud account without a controller: the counter, the wait, the lock-out and the session are the lock
//     flow's, reached through the host ---

class CloudSignInOnAccountTest : public CloudSignInFlowTest {
protected:
    void SetUp() override
    {
        CloudSignInFlowTest::SetUp();
        startService(user, {kSignInCloudPassword, 1, 1, {}});
        account = std::make_unique<CloudAccount>(host, host.lock.unlockedSession());
        account->initialize_InitialSetPwdPopUpButton();
    }
    void TearDown() override
    {
        account.reset();
        CloudSignInFlowTest::TearDown();
    }

    CloudSignInPanel& signInPanel() { return account->cloudSignInPanel(); }
    void signIn(const QString& text)
    {
        signInPanel().passwordField()->setText(text);
        account->initialSetPwdLockPanelOK();
    }

    FakeCloudAccountHost host;
    std::unique_ptr<CloudAccount> account;
};

struct HostRefusalRow {
    const char* name;
    int before; // the count stored before the refusal
    int waitSeconds; // the wait the host is asked to count down
    bool locksOut;
};

class CloudSignInHostRefusalTest : public CloudSignInOnAccountTest,
                                   public ::testing::WithParamInterface<HostRefusalRow> { };

TEST_P(CloudSignInHostRefusalTest, ARefusalCountsOnTheHostsCounterWithItsWaitOrLockOut)
{
    const HostRefusalRow& row = GetParam();
    storeCount(row.before);
    host.lock.attempts = -7; // the stored count is what counts, never the one in memory

    signIn(QStringLiteral("wrong password"));

    EXPECT_EQ(host.lock.attempts, row.before + 1);
    EXPECT_EQ(storedCount(), row.before + 1);
    EXPECT_EQ(host.lock.waitSeconds, row.waitSeconds);
    EXPECT_EQ(signInPanel().isWaiting(), row.waitSeconds > 0);
    if (row.waitSeconds > 0) {
        ASSERT_TRUE(host.lock.tick);
        host.lock.tick(2);
        EXPECT_EQ(signInPanel().signInButton()->text(), QStringLiteral("Wait 2"));
    }
    EXPECT_EQ(host.notedSteps().contains(QStringLiteral("lockAfterTenthFailure ") + user), row.locksOut);
}

INSTANTIATE_TEST_SUITE_P(Rows, CloudSignInHostRefusalTest,
    ::testing::Values(HostRefusalRow{"First", 0, 0, false}, HostRefusalRow{"Fourth", 3, 5, false},
        HostRefusalRow{"Ninth", 8, 30, false}, HostRefusalRow{"Tenth", 9, 0, true}),
    [](const ::testing::TestParamInfo<HostRefusalRow>& testCase) { return std::string(testCase.param.name); });

TEST_F(CloudSignInOnAccountTest, AnAcceptedSignInUnlocksTheHostsSessionAndEndsTheCountAndTheWait)
{
    storeCount(3);
    host.lock.attempts = 3;
    host.lock.startWaitCountdown(7, [](int) {});

    signIn(kSignInCloudPassword);

    ASSERT_TRUE(host.lock.session);
    EXPECT_EQ(host.lock.session->user(), user);
    EXPECT_EQ(host.lock.session->mPassword(), kSignInCloudPassword);
    EXPECT_EQ(host.lock.attempts, 0);
    EXPECT_EQ(storedCount(), 0);
    EXPECT_EQ(host.lock.waitSeconds, 0);
    EXPECT_FALSE(host.lock.tick);
    EXPECT_EQ(signInPanel().result(), QDialog::Accepted);
    FacadeResult code = FacadeResult::Success;
    EXPECT_TRUE(facade().validatePasswordForUser(user, kSignInCloudPassword, &code));
}

// While the panel is up the records are covered and the window code is the panel's; its Quit ends the application
// through the host.
TEST_F(CloudSignInOnAccountTest, ThePanelCoversTheRecordsWhileUpAndItsQuitEndsTheApplication)
{
    bool coveredWhileUp = false;
    int codeWhileUp = -1;
    onModalWindow = [&](QWidget* window) {
        if (window != &signInPanel())
            return;
        coveredWhileUp = host.lock.lockInfoDisplay;
        codeWhileUp = host.visibleWindow();
        Q_EMIT signInPanel().quitRequested();
    };
    account->showInitialSetPasswordForCloudServer();
    EXPECT_TRUE(coveredWhileUp);
    EXPECT_EQ(codeWhileUp, 2);
    EXPECT_FALSE(host.lock.lockInfoDisplay);
    EXPECT_EQ(host.visibleWindow(), 0);
    EXPECT_EQ(host.notedSteps().count(QStringLiteral("terminate")), 1);
}

// The cloud password-change panel opens only while nothing else covers the records; the start-up panel's Cancel
// quits without the quit's backup.
TEST_F(CloudSignInOnAccountTest, TheCloudPasswordPanelsFollowTheLockFlowsFlagAndQuitWithoutBackUp)
{
    host.lock.lockInfoDisplay = true;
    account->cloudSyncSetPassword(2);
    EXPECT_FALSE(host.notedSteps().contains(QStringLiteral("reloadRecordTable")));
    EXPECT_FALSE(account->cloudSyncChangePasswordPanel().isVisible());

    host.window = 5;
    account->CloudServerPasswordlockPanelCancel();
    EXPECT_TRUE(host.lock.backUpDone);
    EXPECT_EQ(host.visibleWindow(), 0);
    EXPECT_EQ(host.notedSteps().count(QStringLiteral("terminate")), 1);
}

} // namespace
