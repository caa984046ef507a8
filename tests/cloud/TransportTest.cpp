#include "CloudFixture.h"

#include "cloud/CloudNetworkThread.h"
#include "support/CapturedLog.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

const QString kToast = QStringLiteral("toast:") + TSNServerCommunicator::kFailureMessage;
const QString kError = QStringLiteral("communicationError");

class OfflineGateTest : public CloudFixture, public ::testing::WithParamInterface<std::pair<const char*, bool>> { };

TEST_P(OfflineGateTest, OfflineModeLetsOnlyFiveScriptsOut)
{
    const auto& [script, goes] = GetParam();
    store->setValue(true, TSNServerCommunicator::kOfflineModeKey);
    server->setReply({200, R"({"auth":1})"});
    auto op = operation(QString::fromLatin1(script));
    EXPECT_EQ(op->sendSynchronousRequest().has_value(), goes);
    EXPECT_EQ(server->requests(), goes ? 1 : 0);
    EXPECT_EQ(op->result().isValid(), goes);
    EXPECT_EQ(sink.events(), QStringList());

    // Without offline mode every script goes.
    store->setValue(false, TSNServerCommunicator::kOfflineModeKey);
    EXPECT_TRUE(operation(QString::fromLatin1(script))->sendSynchronousRequest().has_value());
}

INSTANTIATE_TEST_SUITE_P(Scripts, OfflineGateTest,
    ::testing::Values(std::pair{"login.php?lastUpdatedTimestamp=0&passwordChanged=0&appver=6.2", true},
        std::pair{"mailPwdHint.php", true}, std::pair{"sendRecords.php?x=1", true},
        std::pair{"saveSyncMethod.php", true}, std::pair{"saveFavouriteRecord.php?lastUpdatedTimestamp=1", true},
        std::pair{"mailPwdHint.phpx", false}, std::pair{"mailPwdHint.php?x=1", false},
        std::pair{"checkUser.php?lastUpdatedTimestamp=0", false}, std::pair{"xlogin.php", false}));

class SessionTokenTest : public CloudFixture {
protected:
    // The header of that name on the one request the operation sent.
    QByteArray headerSentBy(const QByteArray& name, const std::shared_ptr<TSNServerCommunicator>& op, bool queued)
    {
        server->clearLog();
        if (queued)
            runQueued(op);
        else
            EXPECT_TRUE(op->sendSynchronousRequest().has_value());
        const auto log = server->log();
        return log.isEmpty() ? QByteArray("(nothing sent)") : log.front().header(name);
    }
    QByteArray tokenSentBy(const std::shared_ptr<TSNServerCommunicator>& op, bool queued)
    {
        return headerSentBy("sesstkn", op, queued);
    }
    QByteArray cookieSentBy(const std::shared_ptr<TSNServerCommunicator>& op, bool queued)
    {
        return headerSentBy("Cookie", op, queued);
    }
    static StandInHttpsServer::Reply settingCookie(const QByteArray& session)
    {
        StandInHttpsServer::Reply reply{200, R"({"auth":1})"};
        reply.headers = {{"Set-Cookie", "service_session=" + session + "; Path=/; Secure; HttpOnly"}};
        return reply;
    }
};

// Queued requests send no token: the session a sign-in opened reaches them as the cookie its answer set, whichever
// road the sign-in took. The cookie lives as the token does, and is forgotten with it.
TEST_F(SessionTokenTest, TheSessionCookieOfAnySignInGoesWithEveryLaterRequest)
{
    server->setReply(settingCookie("from-synchronous"));
    EXPECT_EQ(cookieSentBy(operation("login.php"), false), QByteArray());
    server->setReply({200, R"({"auth":1})"});
    EXPECT_EQ(cookieSentBy(operation("saveSyncDiff.php"), true), "service_session=from-synchronous");
    EXPECT_EQ(cookieSentBy(operation("getSyncDiff.php", TSNServerCommunicator::kRequestGet), true),
        "service_session=from-synchronous");
    EXPECT_EQ(cookieSentBy(operation("checkUser.php"), false), "service_session=from-synchronous");

    // A queued sign-in's cookie replaces it for the synchronous requests too.
    server->setReply(settingCookie("from-queued"));
    EXPECT_EQ(cookieSentBy(operation("login.php"), true), "service_session=from-synchronous");
    server->setReply({200, R"({"auth":1})"});
    EXPECT_EQ(cookieSentBy(operation("checkUser.php"), false), "service_session=from-queued");

    CloudSessionToken::set({});
    EXPECT_EQ(cookieSentBy(operation("saveSyncDiff.php"), true), QByteArray());
    EXPECT_EQ(cookieSentBy(operation("checkUser.php"), false), QByteArray());
}

TEST_F(SessionTokenTest, OnlyASynchronousAnswerSetsItAndOnlySynchronousPostsSendIt)
{
    server->setReply({200, R"({"auth":1})"});
    EXPECT_EQ(tokenSentBy(operation("login.php"), false), QByteArray());

    StandInHttpsServer::Reply withToken{200, R"({"auth":1})"};
    withToken.headers = {{"sesstkn", "queued-token"}};
    server->setReply(withToken);
    EXPECT_EQ(tokenSentBy(operation("saveSyncDiff.php"), true), QByteArray());
    EXPECT_EQ(CloudSessionToken::current(), QByteArray());

    withToken.headers = {{"sesstkn", "token-1"}};
    server->setReply(withToken);
    EXPECT_EQ(tokenSentBy(operation("login.php"), false), QByteArray());
    server->setReply({200, R"({"auth":1})"});
    EXPECT_EQ(tokenSentBy(operation("checkUser.php"), false), "token-1");
    EXPECT_EQ(tokenSentBy(operation("backupList.php", TSNServerCommunicator::kRequestGet), false), QByteArray());
    EXPECT_EQ(tokenSentBy(operation("saveSyncDiff.php"), true), QByteArray());
    // A new one replaces it.
    withToken.headers = {{"sesstkn", "token-2"}};
    server->setReply(withToken);
    EXPECT_EQ(tokenSentBy(operation("login.php"), false), "token-1");
    EXPECT_EQ(tokenSentBy(operation("login.php"), false), "token-2");
}

TEST_F(SessionTokenTest, ThePreferenceFileNeverHoldsItAndAFreshProcessHasNone)
{
    // A store an older version wrote with a token in it.
    store->setValue(QStringLiteral("stale-token"), TSNServerCommunicator::kSessionTokenKey);
    ASSERT_TRUE(store->synchronize());
    StandInHttpsServer::Reply withToken{200, R"({"auth":1})"};
    withToken.headers = {{"sesstkn", "secret-token"}};
    server->setReply(withToken);
    EXPECT_EQ(tokenSentBy(operation("login.php"), false), QByteArray());
    EXPECT_EQ(store->valueForKey(TSNServerCommunicator::kStatusCodeKey).toInt(), 200);
    ASSERT_TRUE(store->synchronize());
    QFile file(store->preferncePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    EXPECT_FALSE(saved.contains("secret-token"));
    EXPECT_FALSE(saved.contains("stale-token"));
    EXPECT_FALSE(saved.contains("sesstkn"));
    EXPECT_TRUE(saved.contains("statuscode"));

    // A fresh process: the store read from its file, no token in memory.
    CloudSessionToken::set({});
    TKUserDefaults::StartupProbes probes;
    probes.isOnRemovableVolume = [](const QString&) { return false; };
    auto fresh = std::make_unique<TKUserDefaults>(probes);
    TKUserDefaults::setStandardUserDefaultsForTesting(fresh.get());
    server->setReply({200, R"({"auth":1})"});
    EXPECT_EQ(tokenSentBy(operation("login.php"), false), QByteArray());
    TKUserDefaults::setStandardUserDefaultsForTesting(store.get());
}

// The certificate checks' own reasons.
constexpr const char* kExpired = "The certificate has expired";
constexpr const char* kOtherHost = "The host name did not match any of the valid hosts for this certificate";
constexpr const char* kUntrustedRoot = "The root certificate of the certificate chain is self-signed, and untrusted";

struct TrustCase {
    const char* name;
    TestCertificates::Leaf leaf;
    bool trustAuthority;
    bool passes;
    // The reason the check gave, as the person is told it; none for a server that passes.
    const char* reason = nullptr;
};

// The toast a refused certificate brings: the reason, and that the connection may be intercepted.
QString certificateToast(const char* reason)
{
    return QStringLiteral("toast:The cloud service's certificate was refused (%1). The connection may be intercepted, "
                          "so nothing was sent. Check this computer's date and time and the network you are on, "
                          "then try again.")
        .arg(QString::fromUtf8(reason));
}

class TlsTest : public CloudFixture, public ::testing::WithParamInterface<TrustCase> {
protected:
    void arrange()
    {
        startServer(GetParam().leaf);
        if (!GetParam().trustAuthority) {
            settings.certificateAuthorityFile.clear();
            applySettings();
        }
        server->setReply({200, R"({"auth":1})"});
    }
};

TEST_P(TlsTest, QueuedRequestsPassOnlyWithAServerTheSettingsTrust)
{
    arrange();
    runQueued(operation("login.php"));
    const QStringList expected = GetParam().passes ? QStringList{"saveTheReturnValues", "done"}
                                                   : QStringList{kError, certificateToast(GetParam().reason)};
    EXPECT_EQ(sink.events(), expected);
    EXPECT_EQ(server->requests(), GetParam().passes ? 1 : 0);
}

TEST_P(TlsTest, SynchronousRequestsPassOnlyWithAServerTheSettingsTrust)
{
    arrange();
    auto op = operation("login.php");
    EXPECT_EQ(op->sendSynchronousRequest().has_value(), GetParam().passes);
    const QStringList expected = GetParam().passes ? QStringList{} : QStringList{kError};
    EXPECT_EQ(sink.events(), expected);
    EXPECT_EQ(op->result().isValid(), GetParam().passes);
    EXPECT_EQ(server->requests(), GetParam().passes ? 1 : 0);
    const CloudError failure = op->failure();
    EXPECT_EQ(failure.isCertificateRefusal(), !GetParam().passes);
    if (!GetParam().passes) {
        EXPECT_EQ(QStringLiteral("toast:") + failure.messageForPerson(), certificateToast(GetParam().reason));
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, TlsTest,
    ::testing::Values(TrustCase{"TrustedAuthority", TestCertificates::Leaf::Trusted, true, true},
        TrustCase{"UnknownAuthority", TestCertificates::Leaf::Trusted, false, false, kUntrustedRoot},
        TrustCase{"WrongHost", TestCertificates::Leaf::OtherHost, true, false, kOtherHost},
        TrustCase{"Expired", TestCertificates::Leaf::Expired, true, false, kExpired},
        TrustCase{"UntrustedChain", TestCertificates::Leaf::UntrustedAuthority, true, false, kUntrustedRoot}),
    [](const ::testing::TestParamInfo<TrustCase>& testCase) { return std::string(testCase.param.name); });

class NotConfiguredTest : public CloudFixture, public ::testing::WithParamInterface<const char*> { };

TEST_P(NotConfiguredTest, NothingLeavesTheMachine)
{
    const QString setting = QString::fromLatin1(GetParam());
    if (setting == QLatin1String("bad key"))
        settings.credentialKey.clear(); // what the installation gives for a key it refuses
    else
        settings.baseAddress =
            CloudSettings::baseAddressFrom(QString(setting).replace("PORT", QString::number(server->port())));
    applySettings();
    server->setReply({200, R"({"auth":1})"});
    auto op = operation("login.php");
    EXPECT_FALSE(op->sendSynchronousRequest().has_value());
    EXPECT_EQ(sink.events(), QStringList());
    runQueued(operation("login.php"));
    EXPECT_EQ(sink.events(), QStringList{kError});
    EXPECT_EQ(server->requests(), 0);
}

INSTANTIATE_TEST_SUITE_P(Settings, NotConfiguredTest,
    ::testing::Values("http://127.0.0.1:PORT", "", "https://127.0.0.1:PORT/other/path/", "bad key"));

struct FaultCase {
    const char* name;
    StandInHttpsServer::Reply reply;
};

class TransportFaultTest : public CloudFixture, public ::testing::WithParamInterface<FaultCase> { };

TEST_P(TransportFaultTest, ABrokenAnswerTakesTheFailurePathWithinTheTimeLimit)
{
    settings.queuedTimeoutMs = settings.synchronousPostTimeoutMs = settings.synchronousGetTimeoutMs = 600;
    applySettings();
    server->setReply(GetParam().reply);
    QElapsedTimer waited;
    waited.start();
    auto queued = operation("login.php");
    runQueued(queued);
    EXPECT_EQ(sink.events(), (QStringList{kError, kToast}));
    EXPECT_FALSE(queued->result().isValid());
    EXPECT_TRUE(queued->readData().isEmpty());

    auto synchronous = operation("login.php");
    EXPECT_FALSE(synchronous->sendSynchronousRequest().has_value());
    EXPECT_EQ(sink.events(), (QStringList{kError, kToast, kError}));
    EXPECT_FALSE(synchronous->result().isValid());
    EXPECT_TRUE(synchronous->readData().isEmpty());
    EXPECT_LT(waited.elapsed(), 2 * (settings.queuedTimeoutMs + 1000));
}

StandInHttpsServer::Reply faultAnswer(StandInHttpsServer::Fault fault, const QByteArray& body = R"({"auth":1})")
{
    StandInHttpsServer::Reply reply;
    reply.body = body;
    reply.fault = fault;
    return reply;
}

StandInHttpsServer::Reply stalledAnswer()
{
    StandInHttpsServer::Reply reply;
    reply.silent = true;
    return reply;
}

INSTANTIATE_TEST_SUITE_P(Faults, TransportFaultTest,
    ::testing::Values(FaultCase{"CloseMidBody",
                          faultAnswer(StandInHttpsServer::Fault::CloseMidBody,
                              R"({"auth":1,"pad":")" + QByteArray(4000, 'x') + R"("})")},
        FaultCase{"StallPastTheTimeLimit", stalledAnswer()},
        FaultCase{"GarbageStatusLine", faultAnswer(StandInHttpsServer::Fault::GarbageStatusLine)},
        FaultCase{"TenMebibytesAgainstACapOfOne", {200, QByteArray(10 * 1024 * 1024, ' ') + R"({"auth":1})"}},
        FaultCase{"TenMebibytesWithoutLength", {200, QByteArray(10 * 1024 * 1024, ' ') + R"({"auth":1})", false}}),
    [](const ::testing::TestParamInfo<FaultCase>& testCase) { return std::string(testCase.param.name); });

// The cap is a limit on the answer, not on each piece read: an answer of exactly the cap's length, arriving in many
// pieces, is read whole with or without a stated length; one byte more is refused either way.
struct AnswerCapCase {
    const char* name;
    qsizetype beyondCap;
    bool withLength;
};

class AnswerCapTest : public CloudFixture, public ::testing::WithParamInterface<AnswerCapCase> { };

TEST_P(AnswerCapTest, AnAnswerUpToTheCapIsReadWholeAndOneByteMoreIsRefused)
{
    const QByteArray frame = R"({"auth":1,"pad":""})";
    const QByteArray body =
        R"({"auth":1,"pad":")" + QByteArray(settings.answerCap - frame.size() + GetParam().beyondCap, 'x') + R"("})";
    server->setReply({200, body, GetParam().withLength});
    auto queued = operation("login.php");
    runQueued(queued);
    if (GetParam().beyondCap > 0) {
        EXPECT_EQ(sink.events(), (QStringList{kError, kToast}));
        EXPECT_TRUE(queued->readData().isEmpty());
    } else {
        EXPECT_EQ(queued->readData(), body);
        EXPECT_EQ(queued->result().toMap().value(QStringLiteral("auth")).toInt(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, AnswerCapTest,
    ::testing::Values(AnswerCapCase{"AtTheCapWithLength", 0, true}, AnswerCapCase{"AtTheCapWithoutLength", 0, false},
        AnswerCapCase{"OneByteBeyondWithLength", 1, true}, AnswerCapCase{"OneByteBeyondWithoutLength", 1, false}),
    [](const ::testing::TestParamInfo<AnswerCapCase>& testCase) { return std::string(testCase.param.name); });

class CancelTest : public CloudFixture { };

TEST_F(CancelTest, CancellingAStalledQueuedOperationEndsItAtOnceWithoutCallbacks)
{
    settings.queuedTimeoutMs = 30000;
    applySettings();
    server->setReply(stalledAnswer());
    queue = std::make_unique<CloudOperationQueue>();
    auto stalled = operation("getSyncDiff.php", TSNServerCommunicator::kRequestGet);
    auto waiting = operation("saveSyncDiff.php");
    queue->addOperation(stalled);
    queue->addOperation(waiting);
    const QDeadlineTimer limit(5000);
    while (server->requests() == 0 && !limit.hasExpired())
        QThread::msleep(5);
    ASSERT_EQ(server->requests(), 1);
    EXPECT_EQ(queue->numberOfCurrentlyRunningOperation(), 2);

    QElapsedTimer waited;
    waited.start();
    queue->cancelAllOperations();
    EXPECT_TRUE(queue->waitUntilAllOperationsAreFinished(500));
    EXPECT_LT(waited.elapsed(), 500);
    EXPECT_TRUE(stalled->isFinishedOperation());
    EXPECT_TRUE(stalled->isCancelled());
    EXPECT_EQ(stalled->delegate(), nullptr);
    EXPECT_EQ(waiting->delegate(), nullptr);
    EXPECT_EQ(server->requests(), 1);
    EXPECT_EQ(sink.events(), QStringList());
}

// The request manager stops its queue before its members go: an answer being handled then (a finished upload that
// reads the manager's pass) ends first, and nothing starts afterwards.
TEST_F(CancelTest, StoppingTheQueueWaitsForTheAnswerBeingHandledAndStartsNothingAfter)
{
    server->setReply({200, R"({"auth":1})"});
    queue = std::make_unique<CloudOperationQueue>();
    std::atomic<bool> entered{false};
    std::atomic<bool> left{false};
    auto handled = operation("saveSyncDiff.php");
    handled->setDoneSelector([&](TSNServerCommunicator&) {
        entered = true;
        QThread::msleep(200);
        left = true;
    });
    queue->addOperation(handled);
    const QDeadlineTimer limit(5000);
    while (!entered && !limit.hasExpired())
        QThread::msleep(1);
    ASSERT_TRUE(entered);
    queue->stop();
    EXPECT_TRUE(left);

    auto later = operation("login.php");
    queue->addOperation(later);
    QThread::msleep(50);
    EXPECT_EQ(server->requests(), 1);
    EXPECT_FALSE(later->isFinishedOperation());
}

// A request still waiting for its answer when the network thread stops (as it does when the application ends) ends
// then, on that thread, as a failure: whoever waits for it (a sign-in before an upload) is let go at once, not after
// the request's whole time limit, and the transfer's timer is never stopped from another thread.
TEST_F(CancelTest, AStoppingNetworkThreadEndsItsRequestsInFlightAtOnce)
{
    server->setReply(stalledAnswer());
    const CapturedLog log{QString()};
    struct Ending {
        std::atomic<bool> finished{false};
        std::atomic<bool> answered{false};
    };
    const auto ending = std::make_shared<Ending>();
    QElapsedTimer waited;
    {
        CloudNetworkThread network;
        CloudRequest request;
        request.address = QUrl(settings.baseAddress + QStringLiteral("login.php"));
        request.post = true;
        request.body = "{}";
        request.timeoutMs = 60000;
        request.answerCap = settings.answerCap;
        request.certificateAuthorityFile = settings.certificateAuthorityFile;
        network.send(request, [ending](const CloudResponse& response) {
            ending->answered.store(response.answered);
            ending->finished.store(true);
        });
        const QDeadlineTimer limit(5000);
        while (server->requests() == 0 && !limit.hasExpired())
            QThread::msleep(5);
        ASSERT_EQ(server->requests(), 1);
        waited.start();
    }
    EXPECT_LT(waited.elapsed(), 5000);
    EXPECT_TRUE(ending->finished.load());
    EXPECT_FALSE(ending->answered.load());
    EXPECT_FALSE(log.text().contains(QStringLiteral("Timers cannot be stopped from another thread")))
        << qPrintable(log.text());
}

} // namespace
