#include "RequestManagerFixture.h"

#include "cloud/CloudPreferenceKeys.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <semaphore>

namespace {

// Polls the condition for at most two seconds.
template <typename Condition> bool managerEventually(Condition condition)
{
    const QDeadlineTimer deadline(2000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(2);
    }
    return true;
}

TKUserDefaults rereadStore()
{
    TKUserDefaults::StartupProbes probes;
    probes.isOnRemovableVolume = [](const QString&) { return false; };
    return TKUserDefaults(probes);
}

class SyncTimeTest : public RequestManagerFixture {
protected:
    void storeEntries(const QVariantList& entries)
    {
        store->setValue(entries, TKUserDefaults::kCloudSyncUsersList);
        store->removeObjectForKey(CloudKeys::kCloudPasswordChanged);
        ASSERT_TRUE(store->synchronize());
    }
    static QVariantMap entry(const QString& user, const QVariantMap& settings) { return {{user, settings}}; }
};

TEST_F(SyncTimeTest, AUserWithoutAnEntryHasNeverSynchronisedAndAsksForEverything)
{
    storeEntries({entry(QStringLiteral("other@example.com"), {{CloudKeys::kLastUpdatedTimestamp, 50}})});
    EXPECT_EQ(manager->getLastSyncTime(), 0);
    EXPECT_EQ(store->valueForKey(CloudKeys::kCloudPasswordChanged).toInt(), 1);
    EXPECT_EQ(rereadStore().valueForKey(CloudKeys::kCloudPasswordChanged).toInt(), 1);
    EXPECT_EQ(manager->lastKnownSyncTime(), 0);
}

TEST_F(SyncTimeTest, TheLastMatchingEntryWins)
{
    storeEntries({entry(kUser, {{CloudKeys::kLastUpdatedTimestamp, 5}, {CloudKeys::kPasswordTime, 6}}),
        entry(QStringLiteral("other@example.com"), {{CloudKeys::kLastUpdatedTimestamp, 7}}),
        entry(kUser, {{CloudKeys::kLastUpdatedTimestamp, 9}, {CloudKeys::kPasswordTime, 10}})});
    EXPECT_EQ(manager->getLastSyncTime(), 9);
    EXPECT_EQ(manager->getPasswordTimeStamp(), 10);
    EXPECT_FALSE(store->valueForKey(CloudKeys::kCloudPasswordChanged).isValid());
    EXPECT_EQ(manager->lastKnownSyncTime(), 9);
}

TEST_F(SyncTimeTest, AStoredZeroCountsAsNever)
{
    storeEntries({entry(kUser, {{CloudKeys::kLastUpdatedTimestamp, 0}})});
    EXPECT_EQ(manager->getLastSyncTime(), 0);
    EXPECT_EQ(store->valueForKey(CloudKeys::kCloudPasswordChanged).toInt(), 1);
}

TEST_F(SyncTimeTest, ValuesBelowOneNeverOverwriteAStoredTime)
{
    storeEntries({entry(kUser, {{CloudKeys::kLastUpdatedTimestamp, 9}, {CloudKeys::kPasswordTime, 10}})});
    for (const char* text : {"0", "-5", "", "x"}) {
        manager->setLastUpdatedTimestamp(QString::fromLatin1(text));
        manager->setLastSyncTime();
        manager->setPasswordTimeStamp(QString::fromLatin1(text));
        manager->setPasswordTimeStamp();
        EXPECT_EQ(manager->getLastSyncTime(), 9) << text;
        EXPECT_EQ(manager->getPasswordTimeStamp(), 10) << text;
    }
    manager->setLastUpdatedTimestamp(QStringLiteral("12"));
    manager->setLastSyncTime();
    manager->setPasswordTimeStamp(QStringLiteral("13"));
    manager->setPasswordTimeStamp();
    EXPECT_EQ(manager->getLastSyncTime(), 12);
    EXPECT_EQ(manager->getPasswordTimeStamp(), 13);
    EXPECT_EQ(manager->lastKnownSyncTime(), 12);
}

TEST_F(SyncTimeTest, AStoredPasswordTimeOfZeroSetsTheFlagWithoutWriting)
{
    storeEntries({entry(kUser, {{CloudKeys::kLastUpdatedTimestamp, 9}, {CloudKeys::kPasswordTime, 0}})});
    EXPECT_EQ(manager->getPasswordTimeStamp(), 0);
    EXPECT_EQ(store->valueForKey(CloudKeys::kCloudPasswordChanged).toInt(), 1);
    EXPECT_FALSE(rereadStore().valueForKey(CloudKeys::kCloudPasswordChanged).isValid());
}

TEST_F(SyncTimeTest, NoPasswordTimeChangesNothing)
{
    storeEntries({entry(kUser, {{CloudKeys::kLastUpdatedTimestamp, 9}})});
    EXPECT_EQ(manager->getPasswordTimeStamp(), 0);
    EXPECT_FALSE(store->valueForKey(CloudKeys::kCloudPasswordChanged).isValid());
}

class RequestQueueTest : public RequestManagerFixture {
protected:
    std::shared_ptr<TSNServerCommunicator> queued(const QString& script)
    {
        auto made = std::make_shared<TSNServerCommunicator>();
        made->setScriptName(script);
        made->setRequestType(TSNServerCommunicator::kRequestGet);
        return made;
    }
};

TEST_F(RequestQueueTest, QueuingWhileOneRunsNotifiesAtOnceAndStartsItAfterwards)
{
    std::binary_semaphore release{0};
    server->setHandler(QStringLiteral("first.php"), [&release](const StandInHttpsServer::Request&) {
        release.acquire();
        return StandInHttpsServer::Reply{200, "{}"};
    });
    manager->addOperationToOperationQueue(queued(QStringLiteral("first.php")));
    ASSERT_TRUE(managerEventually([this] { return server->requests() == 1; }));
    manager->addOperationToOperationQueue(queued(QStringLiteral("second.php")));
    EXPECT_EQ(postNames().count(TSNRequestManager::kCloundSyncInProgress), 2);
    EXPECT_EQ(manager->numberOfCurrentlyRunningOperation(), 2);
    EXPECT_EQ(server->requests(), 1);
    release.release();
    waitForQueue();
    ASSERT_EQ(server->log().size(), 2);
    EXPECT_EQ(server->log().at(1).script(), QStringLiteral("second.php"));
}

TEST_F(RequestQueueTest, BackgroundOperationsAndNothingPostNothing)
{
    manager->addBackgoundOperationToOperationQueue(queued(QStringLiteral("icons.php")));
    manager->addOperationToOperationQueue(nullptr);
    waitForQueue();
    EXPECT_EQ(server->requests(), 1);
    EXPECT_EQ(postNames(), QStringList());
}

TEST_F(RequestQueueTest, CancellingAnEmptyQueueStillClosesTheSession)
{
    store->setValue(1, CloudKeys::kCloudPasswordChanged);
    server->setReply({200, R"({"sessionEnd":1})"});
    manager->cancelAllOperations();
    waitForQueue();
    ASSERT_EQ(server->log().size(), 1);
    const StandInHttpsServer::Request request = server->log().at(0);
    EXPECT_EQ(request.method, QByteArray("GET"));
    EXPECT_EQ(request.script(), QStringLiteral("closeSession.php"));
    EXPECT_EQ(request.query, (QList<QPair<QString, QString>>{{"lastUpdatedTimestamp", "0"}, {"passwordChanged", "1"}}));
    EXPECT_EQ(reports(), (QList<QPair<int, int>>{{1, 14}}));
}

TEST_F(RequestQueueTest, CancellingStopsTheRunningRequestWithoutAReport)
{
    server->setReply({200, "{}", true, true});
    auto stalled = queued(QStringLiteral("getSyncDiff.php"));
    stalled->setDelegate(manager.get());
    manager->addOperationToOperationQueue(stalled);
    ASSERT_TRUE(managerEventually([this] { return server->requests() == 1; }));
    store->setValue(true, CloudKeys::kShouldEnableOfflineMode); // no session to close offline
    manager->cancelAllOperations();
    ASSERT_TRUE(manager->waitUntilAllOperationsAreFinished(1000));
    EXPECT_TRUE(stalled->isCancelled());
    EXPECT_EQ(reports(), (QList<QPair<int, int>>()));
    EXPECT_EQ(server->requests(), 1);
}

struct SyncDecisionCase {
    QVariant method;
    QVariant code;
    bool performs;
};

class SyncDecisionTest : public RequestManagerFixture, public ::testing::WithParamInterface<SyncDecisionCase> { };

TEST_P(SyncDecisionTest, OnlyAnActiveCloudAccountSynchronises)
{
    store->setSyncValue(GetParam().method, CloudKeys::kSyncMethod, kUser);
    store->setSyncValue(GetParam().code, CloudKeys::kUserSubscriptionStatus, kUser);
    EXPECT_EQ(manager->shouldPerformCloudSync(), GetParam().performs);
}

INSTANTIATE_TEST_SUITE_P(MethodAndCode, SyncDecisionTest,
    ::testing::Values(SyncDecisionCase{1, 1, true}, SyncDecisionCase{1, 10, false}, SyncDecisionCase{1, 2, false},
        SyncDecisionCase{1, 7, false}, SyncDecisionCase{1, QVariant(), false}, SyncDecisionCase{2, 1, false},
        SyncDecisionCase{3, 1, false}, SyncDecisionCase{QVariant(), 1, false}));

class NetworkCheckTest : public RequestManagerFixture { };

TEST_F(NetworkCheckTest, AConnectionToAConfiguredServiceIsAvailableWithoutAnAlert)
{
    EXPECT_TRUE(manager->isNetworkAvalable());
    EXPECT_TRUE(TSNRequestManager::isNetworkReachable());
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(NetworkCheckTest, WithoutAConnectionOrServiceThePersonIsToldWhy)
{
    struct Row {
        bool reachable;
        bool configured;
        QString message;
    };
    const QList<Row> rows = {{false, true, TSNRequestManager::kNoConnectionMessage},
        {true, false, TSNRequestManager::kNotConfiguredMessage},
        {false, false, TSNRequestManager::kNotConfiguredMessage}};
    for (const Row& row : rows) {
        FakeAlertPresenter shown;
        reachability.status =
            row.reachable ? ReachabilityMonitor::Status::Reachable : ReachabilityMonitor::Status::NotReachable;
        CloudSettings used = settings;
        if (!row.configured)
            used.baseAddress.clear();
        CloudSettings::setForTesting(used);
        EXPECT_FALSE(manager->isNetworkAvalable());
        EXPECT_FALSE(TSNRequestManager::isNetworkReachable());
        ASSERT_EQ(shown.alerts().size(), 1);
        EXPECT_EQ(shown.alerts().at(0).title, QStringLiteral("Tessarin Dadi"));
        EXPECT_EQ(shown.alerts().at(0).message, row.message);
        EXPECT_EQ(shown.alerts().at(0).defaultButton, QStringLiteral("OK"));
    }
}

} // namespace

namespace {

class WorkerReportTest : public RequestManagerFixture { };

// The queue's worker posts; an observer whose context lives on the GUI thread hears it there.
TEST_F(WorkerReportTest, AWorkerReportReachesAGuiObserverOnTheMainThread)
{
    QObject guiContext;
    std::atomic<int> heard{0};
    std::atomic<bool> onMainThread{false};
    NotificationCenter::defaultCenter().observe(
        TSNRequestManager::kCloudSyncStatusChanges, &guiContext, [&](const QVariant& info) {
            onMainThread.store(QThread::currentThread() == QCoreApplication::instance()->thread());
            EXPECT_EQ(info.toMap().value(TSNRequestManager::kOperationType).toInt(), 9);
            ++heard;
        });
    server->setReply({200, R"({"auth":8})"});
    auto op = std::make_shared<TSNServerCommunicator>();
    op->setScriptName(QStringLiteral("checkUser.php"));
    manager->addBackgoundOperationToOperationQueue(op);
    waitForQueue();
    EXPECT_TRUE(QTest::qWaitFor([&heard] { return heard.load() == 1; }, 5000));
    EXPECT_TRUE(onMainThread.load());
}

} // namespace

namespace {

// Every queue files its answers through the shared sink: a manager that goes takes itself out of it, and leaves
// another manager installed there alone.
TEST(RequestManagerLifetime, AManagerThatGoesIsNoLongerTheSharedSink)
{
    auto installed = std::make_unique<TSNRequestManager>();
    CloudAnswerSink::installShared(installed.get());
    {
        TSNRequestManager other;
    }
    EXPECT_EQ(CloudAnswerSink::shared(), installed.get());
    installed.reset();
    EXPECT_EQ(CloudAnswerSink::shared(), nullptr);
    CloudAnswerSink::installShared(nullptr);
}

} // namespace
