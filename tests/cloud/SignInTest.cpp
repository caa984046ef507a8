#include "AccountFixture.h"

#include "cloud/CloudJson.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/TSNDeviceInfo.h"
#include "platform/SystemDefaults.h"
#include "support/CapturedLog.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <optional>

namespace {

class SignInTest : public AccountFixture {
protected:
    int passwordChangedPosts() const { return int(postNames().count(TSNRequestManager::kPasswordChangedNotification)); }
    void setOffline(bool on) { store->setValue(on, CloudKeys::kShouldEnableOfflineMode); }
};

TEST_F(SignInTest, TheStandInAccountStoreDecidesTheSignInAndIssuesAToken)
{
    bool noAnswer = true;
    EXPECT_TRUE(manager->canLoginWithUserName(kUser, kAccountPassword, &noAnswer));
    EXPECT_FALSE(noAnswer);
    EXPECT_EQ(accounts->tokens().size(), 1);
    const StandInHttpsServer::Request request = server->log().last();
    EXPECT_EQ(request.credential("userName"), kUser);
    EXPECT_EQ(request.credential("password"), kAccountPassword);
    EXPECT_EQ(request.query.value(0).first, QStringLiteral("lastUpdatedTimestamp"));

    EXPECT_FALSE(manager->canLoginWithUserName(kUser, QStringLiteral("wrong"), &noAnswer));
    EXPECT_FALSE(noAnswer);
    EXPECT_TRUE(store->valueForKey(CloudKeys::kInCorrectAuth).toBool());
    EXPECT_FALSE(manager->canLoginWithUserName(QStringLiteral("nobody@example.com"), kAccountPassword, &noAnswer));
    EXPECT_FALSE(noAnswer);
}

struct SignInCodeCase {
    const char* answer;
    bool proceeds;
};

class SignInCodeTest : public SignInTest, public ::testing::WithParamInterface<SignInCodeCase> { };

TEST_P(SignInCodeTest, OnlyNoCodeActiveAndActivationPendingProceed)
{
    server->setScript(QStringLiteral("login.php"), {200, GetParam().answer});
    bool noAnswer = true;
    EXPECT_EQ(manager->canLoginWithUserName(kUser, kAccountPassword, &noAnswer), GetParam().proceeds);
    EXPECT_FALSE(noAnswer) << "an answer came";
    const bool wrongCredentials = CloudJson::authCode(CloudJson::read(GetParam().answer)) == 2;
    EXPECT_EQ(passwordChangedPosts(), wrongCredentials ? 1 : 0);
    EXPECT_EQ(store->valueForKey(CloudKeys::kInCorrectAuth).toBool(), wrongCredentials);
}

INSTANTIATE_TEST_SUITE_P(Codes, SignInCodeTest,
    ::testing::Values(SignInCodeCase{"{}", true}, SignInCodeCase{R"({"auth":0})", true},
        SignInCodeCase{R"({"auth":1})", true}, SignInCodeCase{R"({"auth":"10"})", true},
        SignInCodeCase{R"({"auth":2})", false}, SignInCodeCase{R"({"auth":3})", false},
        SignInCodeCase{R"({"auth":4})", false}, SignInCodeCase{R"({"auth":5})", false},
        SignInCodeCase{R"({"auth":6})", false}, SignInCodeCase{R"({"auth":7})", false},
        SignInCodeCase{R"({"auth":8})", false}, SignInCodeCase{R"({"auth":11})", false},
        SignInCodeCase{R"({"auth":17})", false}));

TEST_F(SignInTest, WrongCredentialsOnTheFirstRunPostNoPasswordChange)
{
    store->setValue(true, CloudKeys::kFirstRun);
    server->setScript(QStringLiteral("login.php"), {200, R"({"auth":2})"});
    EXPECT_FALSE(manager->canLoginWithUserName(kUser, kAccountPassword));
    EXPECT_EQ(passwordChangedPosts(), 0);
    store->setValue(false, CloudKeys::kFirstRun);
    EXPECT_FALSE(manager->canLoginWithUserName(kUser, kAccountPassword));
    ASSERT_EQ(passwordChangedPosts(), 1);
}

enum class SignInSilence { Stopped, ClosedMidBody, UntrustedCertificate, Stalled, NoConnection };

class SignInNoAnswerTest : public SignInTest, public ::testing::WithParamInterface<SignInSilence> { };

// A sign-in nobody answered must not let the person in, nor count as a wrong password.
TEST_P(SignInNoAnswerTest, NoAnswerIsRefusedAndSaidSo)
{
    switch (GetParam()) {
    case SignInSilence::Stopped:
        server.reset();
        break;
    case SignInSilence::ClosedMidBody:
        server->setScript(QStringLiteral("login.php"),
            {200, R"({"auth":1,"padding":"..............."})", true, false, {},
                StandInHttpsServer::Fault::CloseMidBody});
        break;
    case SignInSilence::UntrustedCertificate:
        startServer(TestCertificates::Leaf::UntrustedAuthority);
        server->setReply({200, R"({"auth":1})"});
        break;
    case SignInSilence::Stalled:
        stallLimits();
        server->setScript(QStringLiteral("login.php"), {200, {}, true, true});
        break;
    case SignInSilence::NoConnection:
        reachability.change(ReachabilityMonitor::Status::NotReachable);
        break;
    }
    bool noAnswer = false;
    EXPECT_FALSE(manager->canLoginWithUserName(kUser, kAccountPassword, &noAnswer));
    EXPECT_TRUE(noAnswer);
    EXPECT_EQ(passwordChangedPosts(), 0);
    EXPECT_FALSE(store->valueForKey(CloudKeys::kInCorrectAuth).toBool());
}

INSTANTIATE_TEST_SUITE_P(Silences, SignInNoAnswerTest,
    ::testing::Values(SignInSilence::Stopped, SignInSilence::ClosedMidBody, SignInSilence::UntrustedCertificate,
        SignInSilence::Stalled, SignInSilence::NoConnection));

TEST_F(SignInTest, OfflineModeChecksThePasswordLocallyAndSendsNothing)
{
    setOffline(true);
    EXPECT_TRUE(manager->canLoginWithUserName(kUser, QStringLiteral("local pass")));
    EXPECT_FALSE(manager->canLoginWithUserName(kUser, kAccountPassword));
    manager->saveUserCloudSyncStatusForEmailId(kUser);
    manager->updateUserCloudSyncStatusAsynchronouslyForEmailId(kUser);
    manager->updateUserCloudSyncStatusAsynchronouslyForEmailId(kUser, true);
    manager->authenticateUserWithDetails(TSNRequestManager::sessionLoginDictionary());
    manager->authenticateUser();
    waitForQueue();
    EXPECT_EQ(server->requests(), 0);
}

struct TwoFactorCase {
    const char* name;
    int stored;
    int completed;
    int method;
    bool firstRun;
    int sent;
};

class TwoFactorTest : public SignInTest, public ::testing::WithParamInterface<TwoFactorCase> { };

TEST_P(TwoFactorTest, TheSecondFactorIsAskedOnlyWhenAllFourHold)
{
    store->setValue(GetParam().stored, CloudKeys::kInt2Factor);
    store->setValue(GetParam().completed, CloudKeys::kTwoFactorComplete);
    store->setSyncValue(GetParam().method, CloudKeys::kSyncMethod, kUser);
    store->setValue(GetParam().firstRun, CloudKeys::kFirstRun);
    (void)manager->canLoginWithUserName(kUser, kAccountPassword);
    EXPECT_EQ(server->log().last().json.toMap().value("int2Factor").toInt(), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(Conditions, TwoFactorTest,
    ::testing::Values(TwoFactorCase{"all", 1, 0, 1, true, 1}, TwoFactorCase{"off", 0, 0, 1, true, 0},
        TwoFactorCase{"completed", 1, 1, 1, true, 0}, TwoFactorCase{"wifi", 1, 0, 2, true, 0},
        TwoFactorCase{"later_run", 1, 0, 1, false, 0}),
    [](const ::testing::TestParamInfo<TwoFactorCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(SignInTest, TheDeviceDescriptionGoesWithTheFirstSignInOnly)
{
    ASSERT_TRUE(manager->canLoginWithUserName(kUser, kAccountPassword));
    ASSERT_TRUE(manager->canLoginWithUserName(kUser, kAccountPassword));
    const QList<StandInHttpsServer::Request> log = server->log();
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].json.toMap().contains("strDeviceUid"));
    EXPECT_FALSE(log[1].json.toMap().contains("strDeviceUid"));
    EXPECT_EQ(log[1].credential("signinPlatform"), QStringLiteral("MC"));
}

TEST_F(SignInTest, TheSynchronousAccountCheckKeepsItsIntegrityValuesAndTheLoginMatchesThem)
{
    server->setScript(QStringLiteral("checkUser.php"), {200, R"({"auth":1,"resetPassword":"1"})"});
    manager->saveUserCloudSyncStatusForEmailId(kUser);
    EXPECT_EQ(store->valueForKey(CloudKeys::kResetPassword).toInt(), 1);
    EXPECT_EQ(userValue(CloudKeys::kUserSubscriptionStatus).toInt(), 1);
    const StandInHttpsServer::Request check = server->log().last();
    EXPECT_EQ(check.credential("userName"), kUser);
    EXPECT_FALSE(check.json.toMap().contains("password"));
    const QString keptRid1 = SystemDefaults::stringForKey(TSNRequestManager::kRid1);
    const QString keptRid2 = SystemDefaults::stringForKey(TSNRequestManager::kRid2);
    EXPECT_EQ(QByteArray::fromBase64(check.json.toMap().value("rid1").toString().toLatin1()), keptRid1.toLatin1());
    EXPECT_TRUE(check.query.contains({QStringLiteral("appver"), QCoreApplication::applicationVersion()}));

    ASSERT_TRUE(manager->canLoginWithUserName(kUser, kAccountPassword));
    EXPECT_TRUE(server->log().last().loginIntegrityMatches(keptRid1, keptRid2, kUser,
        QCoreApplication::applicationVersion(), TSNDeviceInfo::sharedInstance().serialNumber()));
}

TEST_F(SignInTest, TheQueuedAccountCheckContinuesIntoTheQueuedLoginCarryingTheOfflineChoice)
{
    manager->updateUserCloudSyncStatusAsynchronouslyForEmailId(kUser, true);
    waitForQueue();
    ASSERT_EQ(scripts(), QStringList({"checkUser.php", "login.php"}));
    const QList<StandInHttpsServer::Request> log = server->log();
    EXPECT_FALSE(log[0].json.toMap().contains("rid1"));
    EXPECT_FALSE(log[0].json.toMap().contains("rid2"));
    EXPECT_FALSE(log[0].query.contains({QStringLiteral("appver"), QCoreApplication::applicationVersion()}));
    EXPECT_EQ(log[1].credential("password"), kAccountPassword);
    EXPECT_EQ(manager->downloadRequests(), 1);
    EXPECT_TRUE(reports().contains({1, int(CloudOperation::Login)}));
    EXPECT_TRUE(store->valueForKey(CloudKeys::kShouldEnableOfflineMode).toBool()) << "turned on after the answer";
    EXPECT_TRUE(sink.events().contains(QStringLiteral("refreshSyncSettings")));
}

struct QueuedLoginCase {
    const char* answer;
    bool enableOffline;
    int report;
    int downloads;
};

class QueuedLoginTest : public SignInTest, public ::testing::WithParamInterface<QueuedLoginCase> { };

TEST_P(QueuedLoginTest, TheAnswerDecidesReportDownloadAndOfflineMode)
{
    server->setScript(QStringLiteral("login.php"), {200, GetParam().answer});
    if (GetParam().enableOffline)
        manager->authenticateUserWithDetails(TSNRequestManager::sessionLoginDictionary(), true);
    else
        manager->authenticateUserWithDetails(TSNRequestManager::sessionLoginDictionary());
    waitForQueue();
    EXPECT_EQ(reports(), (QList<QPair<int, int>>{{GetParam().report, int(CloudOperation::Login)}}));
    EXPECT_EQ(manager->downloadRequests(), GetParam().downloads);
    EXPECT_EQ(store->valueForKey(CloudKeys::kShouldEnableOfflineMode).toBool(), GetParam().enableOffline);
}

INSTANTIATE_TEST_SUITE_P(Answers, QueuedLoginTest,
    ::testing::Values(QueuedLoginCase{R"({"auth":1})", false, 1, 1}, QueuedLoginCase{R"({"auth":1})", true, 1, 1},
        QueuedLoginCase{"{}", false, 0, 0}, QueuedLoginCase{R"({"auth":3})", false, 3, 0},
        QueuedLoginCase{R"({"auth":7})", true, 7, 0}, QueuedLoginCase{R"({"auth":10})", false, 10, 0},
        QueuedLoginCase{R"({"auth":11})", false, 0, 0}, QueuedLoginCase{R"({"auth":17})", false, 0, 0}));

class SessionRenewalTest : public SignInTest, public ::testing::WithParamInterface<StandInHttpsServer::Reply> { };

TEST_P(SessionRenewalTest, AnExpiredSessionIsRenewedByAccountCheckLoginAndDownloadInThatOrder)
{
    server->setScript(QStringLiteral("getSyncDiff.php"), GetParam());
    auto expired = std::make_shared<TSNServerCommunicator>();
    expired->setScriptName(QStringLiteral("getSyncDiff.php"));
    expired->setRequestType(TSNServerCommunicator::kRequestPost);
    expired->setDelegate(manager.get());
    manager->addOperationToOperationQueue(expired);
    waitForQueue();
    EXPECT_EQ(scripts(), QStringList({"getSyncDiff.php", "checkUser.php", "login.php"}));
    EXPECT_EQ(manager->downloadRequests(), 1);
    EXPECT_EQ(accounts->tokens().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Expiries, SessionRenewalTest,
    ::testing::Values(StandInHttpsServer::Reply{401, "{}"}, StandInHttpsServer::Reply{200, R"({"auth":6})"}));

TEST_F(SignInTest, ClosingTheSessionReportsTheServicesAnswer)
{
    server->setScript(QStringLiteral("closeSession.php"), {200, R"({"sessionEnd":"1"})"});
    manager->closeCurrentUserSession();
    waitForQueue();
    EXPECT_EQ(scripts(), QStringList({"closeSession.php"}));
    EXPECT_EQ(server->log().last().method, QByteArray("GET"));
    EXPECT_EQ(reports(), (QList<QPair<int, int>>{{1, int(CloudOperation::SessionClosed)}}));
}

TEST_F(SignInTest, APasswordChangedElsewhereCancelsWhatWaitsAndAsksForTheNewPassword)
{
    store->setValue(0, CloudKeys::kCloudPasswordChanged);
    server->setScript(QStringLiteral("getSyncDiff.php"), {200, R"({"auth":8})"});
    for (const char* script : {"getSyncDiff.php", "saveSyncDiff.php"}) {
        auto queued = std::make_shared<TSNServerCommunicator>();
        queued->setScriptName(QString::fromLatin1(script));
        queued->setRequestType(TSNServerCommunicator::kRequestPost);
        queued->setDelegate(manager.get());
        manager->addOperationToOperationQueue(queued);
    }
    waitForQueue();
    EXPECT_EQ(scripts(), QStringList({"getSyncDiff.php", "closeSession.php"}));
    EXPECT_TRUE(reports().contains({0, int(CloudOperation::PasswordChangedElsewhere)}));
    EXPECT_EQ(store->valueForKey(CloudKeys::kCloudPasswordChanged).toInt(), 1);
}

// The password goes out in the default C-string encoding: Mac OS Roman when every character fits, else UTF-8.
TEST_F(SignInTest, ANonAsciiPasswordSignsInInTheEncodingTheClientSends)
{
    const struct {
        QString password;
        QByteArray bytes;
    } cases[] = {{QStringLiteral("P\u00e4ssw\u00f6rd \u20ac"), QByteArray("P\x8assw\x9ard \xdb")},
        {QStringLiteral("\u5bc6\u7801 \u00fc"), QStringLiteral("\u5bc6\u7801 \u00fc").toUtf8()}};
    for (const auto& row : cases) {
        accounts->add(kUser, {row.password, 1, 1, {}});
        bool noAnswer = true;
        EXPECT_TRUE(manager->canLoginWithUserName(kUser, row.password, &noAnswer)) << row.password.toStdString();
        EXPECT_FALSE(noAnswer);
        EXPECT_EQ(server->log().last().credentialBytes("password"), row.bytes);
        EXPECT_EQ(server->log().last().credentialBytes("userName"), kUser.toUtf8());
    }
}

TEST_F(SignInTest, NoLogLineCarriesTheAccountItsPasswordTheKeyOrTheToken)
{
    std::optional<CapturedLog> log(std::in_place, QStringLiteral("tessarin.cloud.*=true"));
    manager->saveUserCloudSyncStatusForEmailId(kUser);
    (void)manager->canLoginWithUserName(kUser, kAccountPassword);
    (void)manager->canLoginWithUserName(kUser, QStringLiteral("Wrong-7315"));
    manager->authenticateUser();
    waitForQueue();
    stallLimits();
    server->setScript(QStringLiteral("login.php"), {200, {}, true, true});
    (void)manager->canLoginWithUserName(kUser, kAccountPassword);
    const QString all = log->text();
    log.reset();
    EXPECT_FALSE(all.isEmpty());
    QStringList secrets = {kUser, kAccountPassword, QStringLiteral("Wrong-7315"), StandInHttpsServer::kCredentialKey,
        QStringLiteral("userName"),
        TSNRequestManager::loginDictionary(kUser, kAccountPassword).value("password").toString()};
    secrets.append(accounts->tokens());
    for (const QString& secret : secrets)
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString();
}

TEST_F(SignInTest, NothingGoesOutWithoutAConfiguredServiceOrAConnection)
{
    for (const bool configured : {false, true}) {
        if (configured) {
            applySettings();
            reachability.change(ReachabilityMonitor::Status::NotReachable);
        } else {
            CloudSettings::setForTesting(CloudSettings());
        }
        bool noAnswer = false;
        EXPECT_FALSE(manager->canLoginWithUserName(kUser, kAccountPassword, &noAnswer));
        EXPECT_TRUE(noAnswer);
        manager->saveUserCloudSyncStatusForEmailId(kUser);
        manager->updateUserCloudSyncStatusAsynchronouslyForEmailId(kUser);
        manager->authenticateUserWithDetails(TSNRequestManager::sessionLoginDictionary(), false);
        manager->authenticateUser();
        waitForQueue();
        EXPECT_EQ(server->requests(), 0);
        EXPECT_TRUE(reports().isEmpty());
    }
}

} // namespace
