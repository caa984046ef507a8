// Peers that go away or fall silent: the process lives on, the sync is marked broken on a failed send, the
// delegate hears connectionClosed, every wait ends within its time-out, and the next connection is served.

#include "WifiSessionFixture.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using wifipeer::Kind;
using wifipeer::PeerFile;
using wifipeer::Script;

class WifiFaultTest : public WifiSessionFixture {
protected:
    // A short session that the peer cancels during the upload: the server still serves.
    void expectNextConnectionServed()
    {
        useFreshDelegate();
        Script script;
        openUpload(script, Kind::Android);
        script.send("SyncHasToStop");
        const Outcome outcome = runSession(Kind::Android, script);
        EXPECT_EQ(outcome.end, TWServer::SessionEnd::Cancelled);
        EXPECT_EQ(outcome.received, script.expectedBytes());
    }
};

TEST_F(WifiFaultTest, APeerThatDropsEndsTheSessionAsBroken)
{
    const PeerFile database{"TessarinDataBase.db", QByteArray(9000, 'm'), {}};
    struct Row {
        const char* place;
        std::function<void(Script&)> build;
        bool failedOnSend; // the failure came from a send: the sync is marked broken, the handheld server told
        bool closedOnMain; // the file list's own report
    };
    const Row rows[] = {
        {"mid-upload, in a body",
            [](Script& s) {
                openUpload(s, Kind::IPhone);
                s.sendAcknowledged("FileSend").sendAcknowledged("TessarinDataBase.db").sendAcknowledged("9000");
                s.send(QByteArray(4096, 'd')).expect("OK").send(QByteArray(100, 'd')).drop();
            },
            false, false},
        {"mid-upload, before the size",
            [](Script& s) {
                openUpload(s, Kind::IPhone);
                s.sendAcknowledged("FileSend").sendAcknowledged("TessarinDataBase.db").drop();
            },
            true, false},
        {"mid-download",
            [database](Script& s) {
                openSession(s, Kind::IPhone);
                s.expect("SyncModeDesktopOverides").send("OK").expect("SyncFinalize");
                s.send("SendDesktopDatabase").expect("OK").send("OK");
                s.expect("FileSend").send("OK").expect(database.name).send("OK").expect("9000").send("OK");
                s.expect(database.body.left(4096)).drop();
            },
            true, true},
        {"after SyncFinalize",
            [](Script& s) {
                openSession(s, Kind::IPhone);
                s.expect("SyncModeSynchronization").send("OK").expect("SendNewAndModifiedAttachments");
                s.sendFiles(Kind::IPhone, {}).send("OK").expect("SyncFinalize").drop();
            },
            true, false},
    };
    delegate->answers.filesToSend = {writeHomeFile("outbox/" + database.name, database.body)};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.place);
        useFreshDelegate();
        handheldCloseRequests = 0;
        delegate->answers.syncMode = QByteArray(row.place).contains("download") ? 0 : 2;
        Script script;
        row.build(script);
        const Outcome outcome = runSession(Kind::IPhone, script);
        EXPECT_EQ(outcome.end, TWServer::SessionEnd::Broken);
        EXPECT_EQ(outcome.failures, QStringList());
        EXPECT_EQ(outcome.received, script.expectedBytes());
        const QStringList sessionCalls = delegate->sessionCalls();
        EXPECT_EQ(sessionCalls.count("setForSyncCanelled"), row.failedOnSend ? 1 : 0);
        EXPECT_EQ(handheldCloseRequests, row.failedOnSend ? 1 : 0);
        EXPECT_EQ(sessionCalls.count("connectionClosed") + delegate->mainCalls().count("connectionClosed"), 1);
        EXPECT_EQ(delegate->mainCalls().contains("connectionClosed"), row.closedOnMain);
        EXPECT_FALSE(delegate->mainCalls().contains("SyncHasSuccessfullyCompleted"));
        // No partial file stays behind.
        EXPECT_FALSE(filesIn(Paths::deviceWorkingFolder()).contains("TessarinDataBase.db")
            && QByteArray(row.place).contains("mid-upload"));
        expectNextConnectionServed();
    }
}

TEST_F(WifiFaultTest, ASilentPeerEndsTheSessionWithinTheStepTimeOut)
{
    SyncSettings quick = settings;
    quick.stepTimeout = std::chrono::seconds(1);
    useSettings(quick);
    const std::pair<const char*, std::function<void(Script&)>> rows[] = {
        {"silent from the start", [](Script& s) { s.stall(); }},
        {"silent in a body",
            [](Script& s) {
                openUpload(s, Kind::IPhone);
                s.sendAcknowledged("FileSend").sendAcknowledged("TessarinDataBase.db").sendAcknowledged("9000");
                s.send(QByteArray(100, 'd')).stall();
            }},
    };
    for (const auto& [place, build] : rows) {
        SCOPED_TRACE(place);
        useFreshDelegate();
        Script script;
        build(script);
        QElapsedTimer elapsed;
        elapsed.start();
        const Outcome outcome = runSession(Kind::IPhone, script);
        EXPECT_LT(elapsed.elapsed(), 2000);
        EXPECT_EQ(outcome.end, TWServer::SessionEnd::Broken);
        EXPECT_EQ(delegate->sessionCalls().count("connectionClosed"), 1);
        EXPECT_EQ(filesIn(Paths::deviceWorkingFolder()), QStringList());
    }
    expectNextConnectionServed();
}

TEST_F(WifiFaultTest, ChatterInACommandLoopEndsTheSession)
{
    SyncSettings strict = settings;
    strict.maxUnknownTextsInARow = 3;
    useSettings(strict);
    Script script;
    openUpload(script, Kind::IPhone);
    // A file between resets the count.
    script.sendAcknowledged("what").sendAcknowledged("what").sendFile(Kind::IPhone, {"f", "body", {}});
    script.sendAcknowledged("what").sendAcknowledged("what").send("what").expect("OK");
    const Outcome outcome = runSession(Kind::IPhone, script);
    EXPECT_EQ(outcome.end, TWServer::SessionEnd::Broken);
    EXPECT_EQ(outcome.failures, QStringList());
    EXPECT_EQ(outcome.received, script.expectedBytes());
    EXPECT_EQ(delegate->sessionCalls().count("connectionClosed"), 1);
}

TEST_F(WifiFaultTest, StopServerWithASilentPeerAnswersWithinItsBound)
{
    Script script;
    openUpload(script, Kind::Android);
    script.sendFiles(Kind::Android, {}).expect("SyncModeSynchronization").send("No").expect("EndConnection").send("OK");
    // After the script the peer says nothing more: the exit exchange waits for its answer in vain.
    script.expect("EndConnection");
    qint64 stopMilliseconds = -1;
    const Outcome outcome = runSession(Kind::Android, script, [this, &stopMilliseconds] {
        QElapsedTimer elapsed;
        elapsed.start();
        server->stopServer();
        stopMilliseconds = elapsed.elapsed();
    });
    EXPECT_EQ(outcome.end, TWServer::SessionEnd::Closed);
    EXPECT_EQ(outcome.failures, QStringList());
    EXPECT_EQ(outcome.received, script.expectedBytes());
    EXPECT_GE(stopMilliseconds, 0);
    EXPECT_LT(stopMilliseconds, settings.exitExchangeTimeout.count() + 500);
    EXPECT_EQ(handheldCloseRequests, 1);
}

// The quit waits for no peer: with the protocol's own time-outs, the quit's stop (the exit exchange, then the
// listeners) ends within two seconds whether the peer trickles a session along (each step well within the step
// time-out) or never answers the exit's "EndConnection"; the session ends broken, or its connection closed.
TEST_F(WifiFaultTest, TheQuitsStopEndsWithinTwoSecondsWhateverThePeerDoes)
{
    SyncSettings protocol = settings;
    protocol.stepTimeout = SyncSettings{}.stepTimeout;
    protocol.exitExchangeTimeout = SyncSettings{}.exitExchangeTimeout;
    protocol.maxSessionTimeBeforeMerge = SyncSettings{}.maxSessionTimeBeforeMerge;
    struct Row {
        const char* what;
        bool duringTheSession; // stopped while the session runs; otherwise once it left its connection open
        TWServer::SessionEnd end;
    };
    for (const Row row : {Row{"a trickle through the upload", true, TWServer::SessionEnd::Broken},
             Row{"silence after the session", false, TWServer::SessionEnd::Closed}}) {
        SCOPED_TRACE(row.what);
        useSettings(protocol);
        Script script;
        if (row.duringTheSession) {
            openUpload(script, Kind::IPhone);
            for (int round = 0; round < 3000; ++round)
                script.sendAcknowledged("FileSend").sendAcknowledged("t").sendAcknowledged("0");
        } else {
            openUpload(script, Kind::Android);
            script.sendFiles(Kind::Android, {})
                .expect("SyncModeSynchronization")
                .send("No")
                .expect("EndConnection")
                .send("OK");
        }
        script.stall();
        qint64 stopMilliseconds = -1;
        const auto stop = [this, &stopMilliseconds] {
            QElapsedTimer elapsed;
            elapsed.start();
            server->stopServer();
            server->stopListeners();
            stopMilliseconds = elapsed.elapsed();
        };
        QObject context;
        if (row.duringTheSession)
            QTimer::singleShot(300, &context, stop);
        const Outcome outcome = runSession(row.duringTheSession ? Kind::IPhone : Kind::Android, script,
            row.duringTheSession ? std::function<void()>() : std::function<void()>(stop));
        EXPECT_EQ(outcome.end, row.end);
        EXPECT_GE(stopMilliseconds, 0);
        EXPECT_LT(stopMilliseconds, 2000);
    }
}

TEST_F(WifiFaultTest, StopServerDuringASessionCutsItsWaitShort)
{
    // The step time-out is long; the exit cannot wait for it.
    SyncSettings patient = settings;
    patient.stepTimeout = std::chrono::seconds(20);
    useSettings(patient);
    delegate->answers.syncMode = 1;
    delegate->answers.backupDocument = false;
    qint64 stopMilliseconds = -1;
    // "SyncFailed" reaches the main thread while the session waits for the peer's answer, which never comes.
    delegate->onMainCall = [this, &stopMilliseconds](const QString& call) {
        if (call != QLatin1String("SyncFailed"))
            return;
        QElapsedTimer elapsed;
        elapsed.start();
        server->stopServer();
        stopMilliseconds = elapsed.elapsed();
    };
    Script script;
    openSession(script, Kind::IPhone);
    script.expect("SyncModeIphoneOverides").send("OK").expect("SyncFailed").stall();
    QElapsedTimer session;
    session.start();
    const Outcome outcome = runSession(Kind::IPhone, script);
    EXPECT_LT(session.elapsed(), 5000);
    EXPECT_EQ(outcome.end, TWServer::SessionEnd::Broken);
    EXPECT_EQ(outcome.failures, QStringList());
    EXPECT_GE(stopMilliseconds, 0);
    EXPECT_LT(stopMilliseconds, settings.exitExchangeTimeout.count() + 500);
    EXPECT_EQ(delegate->sessionCalls().count("connectionClosed"), 1);
    EXPECT_EQ(delegate->sessionCalls().count("setForSyncCanelled"), 0);
}

} // namespace
