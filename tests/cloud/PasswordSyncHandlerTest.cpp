#include "RequestManagerFixture.h"

#include "cloud/CloudPreferenceKeys.h"
#include "cloud/TSNCloudPasswordSyncHandler.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using PasswordReports = QList<QPair<int, int>>;

class PasswordSyncHandlerFixture : public RequestManagerFixture {
protected:
    // A password request for the script as the manager's password members make it: the recording sink as delegate,
    // a done selector that notes "done".
    std::shared_ptr<TSNCloudPasswordSyncHandler> handler(const QString& script, const QVariantMap& body = {})
    {
        auto made = std::make_shared<TSNCloudPasswordSyncHandler>();
        made->setScriptName(script);
        made->setRequestType(TSNServerCommunicator::kRequestPost);
        made->setAttributes(body);
        made->setDelegate(&sink);
        made->setDoneSelector([this](TSNServerCommunicator&) { sink.note(QStringLiteral("done")); });
        return made;
    }
};

struct PasswordRoutingCase {
    const char* name;
    QString script;
    QByteArray answer;
    QVariantMap userInfo;
    QStringList events; // what the recording sink and notices heard
    PasswordReports reports;
};

class PasswordRoutingTest : public PasswordSyncHandlerFixture,
                            public ::testing::WithParamInterface<PasswordRoutingCase> { };

TEST_P(PasswordRoutingTest, AnswersGoToTheHandlerOfTheirScript)
{
    const PasswordRoutingCase& row = GetParam();
    // The recording sink stands for the manager as shared sink, so renewals and filing are seen, not done.
    CloudAnswerSink::installShared(&sink);
    server->setReply({200, row.answer});
    auto op = handler(row.script);
    op->setUserInfo(row.userInfo);
    manager->addOperationToOperationQueue(op);
    waitForQueue();
    EXPECT_EQ(sink.events(), row.events);
    EXPECT_EQ(reports(), row.reports);
    EXPECT_EQ(
        store->valueForKey(CloudKeys::kShouldEnableOfflineMode).toBool(), row.events.contains("refreshSyncSettings"));
}

const QString kPasswordFiled = QStringLiteral("saveTheReturnValues");
const QString kLoginWithQuery = QStringLiteral("login.php?lastUpdatedTimestamp=0&passwordChanged=0&appver=6.5");

INSTANTIATE_TEST_SUITE_P(ScriptAndAuth, PasswordRoutingTest,
    ::testing::Values(
        PasswordRoutingCase{"SignUpSaved", "saveUser.php", R"({"save":"1","auth":1})", {}, {kPasswordFiled}, {{1, 9}}},
        PasswordRoutingCase{
            "SignUpSavedAsNumber", "saveUser.php", R"({"save":1,"auth":5})", {}, {kPasswordFiled}, {{5, 9}}},
        PasswordRoutingCase{
            "SignUpNotSaved", "saveUser.php", R"({"save":"0","auth":1})", {}, {kPasswordFiled}, {{0, 9}}},
        PasswordRoutingCase{
            "SignInEvenWithADoneSelector", kLoginWithQuery, R"({"auth":1})", {}, {kPasswordFiled}, {{1, 9}}},
        PasswordRoutingCase{"SignInRefused", kLoginWithQuery, R"({"auth":3})", {}, {kPasswordFiled}, {{3, 9}}},
        PasswordRoutingCase{"SignInEnablingOffline", kLoginWithQuery, R"({"auth":1})",
            {{TSNRequestManager::kEnableOffline, true}}, {kPasswordFiled, "refreshSyncSettings"}, {{1, 9}}},
        PasswordRoutingCase{"PasswordChangeGoesToTheDoneSelector",
            "savePassword.php?lastUpdatedTimestamp=0&passwordChanged=0", R"({"auth":1,"save":"1"})", {},
            {kPasswordFiled, "done"}, {}},
        PasswordRoutingCase{"SessionExpiredTakesTheRenewal", kLoginWithQuery, R"({"auth":6})", {},
            {kPasswordFiled, "sessionExpired"}, {}},
        PasswordRoutingCase{"SignUpSessionExpired", "saveUser.php", R"({"auth":6,"save":"1"})", {},
            {kPasswordFiled, "sessionExpired"}, {}},
        PasswordRoutingCase{"PasswordChangedElsewhere", kLoginWithQuery, R"({"auth":8})",
            {{TSNRequestManager::kEnableOffline, true}}, {kPasswordFiled, "passwordChangedOnServer"}, {}},
        PasswordRoutingCase{"PasswordChangePasswordChangedElsewhere", "savePasswordOffline.php", R"({"auth":8})", {},
            {kPasswordFiled, "passwordChangedOnServer"}, {}},
        PasswordRoutingCase{"EmptyAnswerReachesNoHandler", kLoginWithQuery, "", {}, {}, {}}),
    [](const ::testing::TestParamInfo<PasswordRoutingCase>& testCase) { return std::string(testCase.param.name); });

class PasswordSyncHandlerTest : public PasswordSyncHandlerFixture { };

TEST_F(PasswordSyncHandlerTest, ASignInForAnUnknownUserSignsUpWithTheSameBody)
{
    const QVariantMap body = {{"userName", "dXNlcg=="}, {"password", "cGFzcw=="}};
    server->setScript(QStringLiteral("login.php"), {200, R"({"auth":7})"});
    server->setScript(QStringLiteral("saveUser.php"), {200, R"({"save":"1","auth":1})"});
    manager->addOperationToOperationQueue(handler(kLoginWithQuery, body));
    ASSERT_TRUE(manager->waitUntilAllOperationsAreFinished(8000));
    const QList<StandInHttpsServer::Request> log = server->log();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log.at(1).script(), QStringLiteral("saveUser.php"));
    EXPECT_EQ(log.at(1).method, QByteArray("POST"));
    EXPECT_EQ(log.at(1).json.toMap(), body);
    EXPECT_EQ(reports(), (PasswordReports{{7, 9}, {1, 9}}));
    EXPECT_EQ(postNames().count(TSNRequestManager::kCloundSyncInProgress), 2);
    EXPECT_EQ(userValue(CloudKeys::kUserSubscriptionStatus).toInt(), 1);
}

TEST_F(PasswordSyncHandlerTest, WithoutAConnectionNoSignUpIsQueued)
{
    reachability.status = ReachabilityMonitor::Status::NotReachable;
    TSNCloudPasswordSyncHandler::saveUser({{"userName", "dXNlcg=="}});
    EXPECT_EQ(manager->numberOfCurrentlyRunningOperation(), 0);
    EXPECT_EQ(postNames(), QStringList());
}

struct PasswordFailureCase {
    const char* name;
    QString script;
    PasswordReports reports;
};

class PasswordFailureTest : public PasswordSyncHandlerFixture,
                            public ::testing::WithParamInterface<PasswordFailureCase> { };

TEST_P(PasswordFailureTest, ATransportFailureIsReportedToTheWaitingWindowWithoutAMessage)
{
    const PasswordFailureCase& row = GetParam();
    server->setReply({200, "{}", true, false, {}, StandInHttpsServer::Fault::GarbageStatusLine});
    if (row.script == QLatin1String("saveUser.php")) {
        // The sign-up a sign-in answered 7 queues: the manager is its delegate.
        TSNCloudPasswordSyncHandler::saveUser({{"userName", "dXNlcg=="}});
    } else {
        auto op = handler(row.script);
        op->setDelegate(manager.get());
        manager->addOperationToOperationQueue(op);
    }
    waitForQueue();
    EXPECT_GE(server->requests(), 1);
    EXPECT_EQ(reports(), row.reports);
    EXPECT_EQ(sink.events(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Scripts, PasswordFailureTest,
    ::testing::Values(PasswordFailureCase{"PasswordChange", "savePassword.php?lastUpdatedTimestamp=0&passwordChanged=0",
                          {{0, 13}, {0, 7}}},
        PasswordFailureCase{"OfflinePasswordChange", "savePasswordOffline.php", {{0, 13}, {0, 7}}},
        PasswordFailureCase{"SignIn", kLoginWithQuery, {{0, 13}, {0, 9}}},
        PasswordFailureCase{"QueuedSignUp", "saveUser.php", {{0, 13}, {0, 9}}}),
    [](const ::testing::TestParamInfo<PasswordFailureCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(PasswordSyncHandlerTest, CancellingEndsTheWaitPromptly)
{
    server->setReply({200, "{}", true, true});
    auto op = handler(kLoginWithQuery);
    manager->addOperationToOperationQueue(op);
    const QDeadlineTimer arrival(2000);
    while (server->requests() == 0 && !arrival.hasExpired())
        QThread::msleep(2);
    ASSERT_EQ(server->requests(), 1);
    store->setValue(true, CloudKeys::kShouldEnableOfflineMode); // no session to close offline
    QElapsedTimer elapsed;
    elapsed.start();
    manager->cancelAllOperations();
    EXPECT_TRUE(manager->waitUntilAllOperationsAreFinished(200));
    EXPECT_LT(elapsed.elapsed(), 200);
    EXPECT_EQ(sink.events(), QStringList());
    EXPECT_EQ(reports(), PasswordReports());
}

} // namespace
