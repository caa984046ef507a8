// Peers that behave as a hostile device on the local network would, over loopback against both sync servers with
// their limits made small: what a peer sends before the merge has checked it is bounded (each file, the device's
// database, the session's total, the session's whole time), a body goes to a private file as it arrives, and what a
// session received goes when the session fails or is refused.

#include "HandheldSessionFixture.h"
#include "ListenerWaits.h"
#include "WifiSessionFixture.h"

#include "platform/Paths.h"
#include "sync/TSNBBDataBase.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using wifipeer::Kind;
using wifipeer::PeerFile;
using wifipeer::Script;

// Every file below the device working folder (its staging folder included), relative to it, sorted.
QStringList filesInWorkingFolder()
{
    const QDir root(Paths::deviceWorkingFolder());
    QStringList files;
    QDirIterator found(root.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (found.hasNext())
        files << root.relativeFilePath(found.next());
    files.sort();
    return files;
}

SyncSettings withSmallUploadLimits(SyncSettings settings)
{
    settings.maxReceivedDatabaseBytes = 5000;
    settings.maxReceivedFileBytes = 6000;
    settings.maxReceivedSessionBytes = 10000;
    return settings;
}

QString handheldDatabaseName()
{
    return QFileInfo(TSNBBDataBase::databasePath()).fileName();
}

// Each session of a table starts with a fresh delegate that notes the working folder when the merge is asked for.
struct MergeWitness {
    void watch(FakeSyncDelegate& delegate)
    {
        atMerge.reset();
        delegate.onSessionCall = [this](const QString& call) {
            if (call == QLatin1String("doSync"))
                atMerge = filesInWorkingFolder();
        };
    }
    std::optional<QStringList> atMerge;
};

class WifiHostilePeerTest : public WifiSessionFixture { };

TEST_F(WifiHostilePeerTest, UploadsBeforeTheMergeAreBoundedAndGoUnlessTheSessionSucceeds)
{
    useSettings(withSmallUploadLimits(settings));
    const PeerFile database{"TessarinDataBase.db", QByteArray(2000, 'd'), {}};
    const PeerFile a{"a.tfa", QByteArray(3000, 'a'), {}};
    const PeerFile b{"b.tfa", QByteArray(3000, 'b'), {}};
    // Up to the attachment list of the two-way mode, the device's database received.
    const auto toAttachments = [database](Script& s) {
        openSession(s, Kind::IPhone, "8.3.2", {database});
        s.expect("SyncModeSynchronization").send("OK").expect("SendNewAndModifiedAttachments");
    };
    const QStringList databaseAndA{"Files/a.tfa", "TessarinDataBase.db"};
    struct Row {
        const char* what;
        std::function<void(Script&)> build;
        int mergeResult;
        TWServer::SessionEnd end;
        std::optional<QStringList> atMerge; // none: the merge is never asked for
        QStringList afterwards;
    };
    const QList<Row> rows = {
        {"a database over its limit",
            [](Script& s) {
                openUpload(s, Kind::IPhone);
                s.sendAcknowledged("FileSend").sendAcknowledged("TessarinDataBase.db").sendAcknowledged("5001");
                s.send(QByteArray(4096, 'd')).stall();
            },
            0, TWServer::SessionEnd::Broken, std::nullopt, {}},
        {"a file over its limit",
            [&](Script& s) {
                toAttachments(s);
                s.sendAcknowledged("FileSend").sendAcknowledged("big.tfa").sendAcknowledged("6001");
                s.send(QByteArray(4096, 'b')).stall();
            },
            0, TWServer::SessionEnd::Broken, std::nullopt, {}},
        {"files past the session's total",
            [&](Script& s) {
                toAttachments(s);
                s.sendFile(Kind::IPhone, a).sendFile(Kind::IPhone, b);
                s.sendAcknowledged("FileSend").sendAcknowledged("c.tfa").sendAcknowledged("3000");
                s.send(QByteArray(3000, 'c')).stall();
            },
            0, TWServer::SessionEnd::Broken, std::nullopt, {}},
        {"the peer leaves in a body",
            [&](Script& s) {
                toAttachments(s);
                s.sendAcknowledged("FileSend").sendAcknowledged("a.tfa").sendAcknowledged("3000");
                s.send(QByteArray(1000, 'a')).drop();
            },
            0, TWServer::SessionEnd::Broken, std::nullopt, {}},
        {"the peer cancels",
            [&](Script& s) {
                openUpload(s, Kind::IPhone);
                s.sendFile(Kind::IPhone, database).send("SyncHasToStop");
            },
            0, TWServer::SessionEnd::Cancelled, std::nullopt, {}},
        {"the peer declines the mode",
            [&](Script& s) {
                openSession(s, Kind::IPhone, "8.3.2", {database});
                s.expect("SyncModeSynchronization").send("No").expect("EndConnection").send("OK");
            },
            0, TWServer::SessionEnd::Closed, std::nullopt, {}},
        {"the merge refuses the peer",
            [&](Script& s) {
                toAttachments(s);
                s.sendFiles(Kind::IPhone, {a}).send("OK");
                s.expect("SyncFailed").send("OK").expect("00000001").send("OK").expect("EndConnection").send("OK");
            },
            9, TWServer::SessionEnd::Closed, databaseAndA, {}},
        {"a sync that succeeds keeps them",
            [&](Script& s) {
                toAttachments(s);
                s.sendFiles(Kind::IPhone, {a}).send("OK").expect("SyncFinalize").send("OK").expect("OK");
                s.send("SendDesktopDatabase").expect("OK").send("OK");
                s.receiveFiles(Kind::IPhone, {}).receiveFiles(Kind::IPhone, {}).expect("OK").send("SyncFinalize");
                s.expect("SendiPhoneCustomIcons").sendFiles(Kind::IPhone, {});
                s.send("SendDesktopCustomIcons").receiveFiles(Kind::IPhone, {}).expect("EndConnection").send("OK");
            },
            0, TWServer::SessionEnd::Closed, databaseAndA, databaseAndA},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        useFreshDelegate();
        delegate->answers.doSyncResult = row.mergeResult;
        MergeWitness witness;
        witness.watch(*delegate);
        Script script;
        row.build(script);
        const Outcome outcome = runSession(Kind::IPhone, script);
        EXPECT_EQ(outcome.failures, QStringList());
        EXPECT_EQ(outcome.received, script.expectedBytes());
        EXPECT_EQ(outcome.end, row.end);
        EXPECT_EQ(witness.atMerge, row.atMerge);
        EXPECT_EQ(filesInWorkingFolder(), row.afterwards);
        EXPECT_EQ(delegate->mainCalls().contains("SyncHasSuccessfullyCompleted"), !row.afterwards.isEmpty());
        // The next session starts from an empty folder either way.
        QDir(Paths::deviceWorkingFolder()).removeRecursively();
        QDir().mkpath(Paths::deviceWorkingFolder());
    }
}

class HandheldHostilePeerTest : public HandheldSessionFixture {
protected:
    // Both servers anew with these settings, and a fresh delegate.
    void useSettings(const SyncSettings& changed)
    {
        settings = changed;
        server.reset();
        wifi.reset();
        delegate = std::make_unique<FakeSyncDelegate>();
        makeServers();
    }
};

TEST_F(HandheldHostilePeerTest, TheDatabaseIsBoundedAndGoesUnlessTheSyncFinishes)
{
    const QByteArray database(2000, 'd');
    const QStringList justTheDatabase{handheldDatabaseName()};
    struct Row {
        const char* what;
        std::function<void(Script&)> build;
        int mode;
        int mergeResult;
        TSNBlackBerryServer::SyncEnd end;
        std::optional<QStringList> atMerge; // none: the merge is never asked for
        QStringList afterwards;
    };
    const auto openingToDatabase = [](Script& s) {
        s.expect(handheldpeer::kDesktopVersion).send("OK").expect("sendDatabase");
    };
    const QList<Row> rows = {
        {"a database over its limit",
            [&](Script& s) {
                openingToDatabase(s);
                s.send("5001").send(QByteArray(4096, 'd')).stall();
            },
            1, 0, TSNBlackBerryServer::SyncEnd::Broken, std::nullopt, {}},
        {"the device leaves in a body",
            [&](Script& s) {
                openingToDatabase(s);
                s.send("4500").expect("OK").send(QByteArray(4096, 'd')).drop();
            },
            1, 0, TSNBlackBerryServer::SyncEnd::Broken, std::nullopt, {}},
        {"the merge refuses the device", [&](Script& s) { handheldpeer::opening(s, database).expect("00000001"); }, 1,
            9, TSNBlackBerryServer::SyncEnd::Broken, justTheDatabase, {}},
        {"attachments past the session's total",
            [&](Script& s) {
                handheldpeer::opening(s, database).expect("00000000");
                s.expect(handheldpeer::sizeField(0)).send("ok").expect(handheldpeer::sizeField(3)).send("ok");
                for (const QByteArray name : {"a.tfa", "b.tfa"}) {
                    s.expect(handheldpeer::nameField(name)).send("ok").expect("OK");
                    handheldpeer::sendFile(s, QByteArray(3000, name.at(0)));
                }
                s.expect(handheldpeer::nameField("c.tfa")).send("ok").expect("OK").send("3000");
                s.send(QByteArray(3000, 'c')).stall();
            },
            1, 0, TSNBlackBerryServer::SyncEnd::Broken, justTheDatabase, {}},
        {"a finished sync keeps it",
            [&](Script& s) {
                handheldpeer::opening(s, database).expect("00000000");
                handheldpeer::attachments(s, handheldpeer::Device::BlackBerry, {}, {});
            },
            1, 0, TSNBlackBerryServer::SyncEnd::Finished, justTheDatabase, justTheDatabase},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        useSettings(withSmallUploadLimits(settings));
        delegate->answers.syncMode = row.mode;
        delegate->answers.doSyncResult = row.mergeResult;
        server->setRequiredAttachmentInSrc(
            QByteArray(row.what).contains("total") ? QVariantList{0xa, 0xb, 0xc} : QVariantList{});
        MergeWitness witness;
        witness.watch(*delegate);
        Script script;
        row.build(script);
        const Outcome outcome = runSession(handheldpeer::Device::BlackBerry, script);
        EXPECT_TRUE(outcome.failures.isEmpty()) << outcome.failures.join('\n').toStdString();
        EXPECT_EQ(outcome.received, script.expectedBytes());
        EXPECT_EQ(outcome.end, row.end);
        EXPECT_EQ(witness.atMerge, row.atMerge);
        EXPECT_EQ(filesInWorkingFolder(), row.afterwards);
        if (!row.afterwards.isEmpty()) {
            EXPECT_EQ(readFile(TSNBBDataBase::databasePath()), database);
        }
        QDir(Paths::deviceWorkingFolder()).removeRecursively();
        QDir().mkpath(Paths::deviceWorkingFolder());
    }
}

// Sessions through the servers' own listeners, where the one session slot is shared by every kind.
class HostilePeerListenersTest : public HandheldHostilePeerTest {
protected:
    enum class Served { IPhone, BlackBerry };

    // Starts the listeners of the kind and answers the port a peer of it connects to.
    quint16 listen(Served kind)
    {
        wifi->startListeners();
        if (kind == Served::IPhone)
            return wifi->listenerPorts().iPhoneFixed;
        server->startTCPServer();
        return server->listenerPorts().blackBerry;
    }
    bool sessionRunning() const { return wifi->isSessionRunning() || server->isSessionRunning(); }
    // Whether no session holds the one slot (claimed and given back at once).
    bool slotFree()
    {
        if (!wifi->claimSessionSlot(TWServer::kAndroid))
            return false;
        wifi->releaseSessionSlot();
        return true;
    }

    // The opening of each kind up to its first file body, which is announced at `size` bytes.
    static Script openingToABody(Served kind, const QByteArray& size)
    {
        Script s;
        if (kind == Served::IPhone) {
            s.expect("ReceiveDesktopVersion").send("OK").expect("Tessarinv8.3.2db9").send("8.3.2");
            s.expect("SendiPhoneDatabase").send("OK").expect("OK");
            s.sendAcknowledged("FileSend").sendAcknowledged("TessarinDataBase.db").sendAcknowledged(size);
        } else {
            s.expect(handheldpeer::kDesktopVersion).send("OK").expect("sendDatabase").send(size).expect("OK");
        }
        return s;
    }
    // Pieces of a body of 4,096 bytes each, acknowledged as the kind does.
    static void sendPieces(Script& s, Served kind, int pieces)
    {
        for (int i = 0; i < pieces; ++i) {
            s.send(QByteArray(4096, char('0' + i)));
            if (kind == Served::IPhone)
                s.expect("OK");
        }
    }
};

const char* servedName(int kind)
{
    return kind == 0 ? "iPhone" : "BlackBerry";
}

TEST_F(HostilePeerListenersTest, ABodyGoesToAPrivateFileAsItArrives)
{
    for (const Served kind : {Served::IPhone, Served::BlackBerry}) {
        SCOPED_TRACE(servedName(int(kind)));
        SyncSettings patient = settings;
        patient.stepTimeout = std::chrono::seconds(20);
        useSettings(patient);
        const quint16 port = listen(kind);
        // Far more is announced than is sent: the session waits for the rest.
        Script script = openingToABody(kind, "1000000");
        sendPieces(script, kind, 3);
        script.stall();
        wifipeer::ScriptedWifiPeer peer(port, script);
        peer.watchDesktopSide(wifipeer::acceptedDescriptorFor(port));
        // What has arrived lies in one file of the owner alone, as long as what was sent and no longer.
        const auto arrived = [] {
            const QStringList files = filesInWorkingFolder();
            return files.size() == 1
                && QFileInfo(Paths::deviceWorkingFolder() + u'/' + files.front()).size() == 3 * 4096;
        };
        ASSERT_TRUE(listenerwaits::pumpUntil(arrived)) << filesInWorkingFolder().join(' ').toStdString();
        struct stat status { };
        ASSERT_EQ(
            ::stat(QFile::encodeName(Paths::deviceWorkingFolder() + u'/' + filesInWorkingFolder().front()), &status),
            0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        EXPECT_TRUE(sessionRunning());
        // Cut short, the session leaves nothing.
        kind == Served::IPhone ? wifi->closeConnection() : server->closeConnection();
        ASSERT_TRUE(listenerwaits::pumpUntil([this] { return !sessionRunning(); }));
        peer.finish();
        EXPECT_EQ(filesInWorkingFolder(), QStringList());
    }
}

TEST_F(HostilePeerListenersTest, ATrickleIsCutAtTheSessionsBoundAndAnHonestPeerThenGetsTheSlot)
{
    for (const Served kind : {Served::IPhone, Served::BlackBerry}) {
        SCOPED_TRACE(servedName(int(kind)));
        SyncSettings bounded = settings;
        bounded.stepTimeout = std::chrono::seconds(20);
        bounded.maxSessionTimeBeforeMerge = std::chrono::milliseconds(500);
        useSettings(bounded);
        const quint16 port = listen(kind);
        const quint16 honestPort = wifi->listenerPorts().androidFixed;
        // Each step well within the step time-out: an iPhone sends empty files for ever (each resets the count of
        // texts the command loop does not know); a BlackBerry sends its database a little at a time.
        Script trickle;
        if (kind == Served::IPhone) {
            trickle = openingToABody(kind, "0");
            for (int round = 0; round < 3000; ++round)
                trickle.sendAcknowledged("FileSend").sendAcknowledged("t").sendAcknowledged("0");
        } else {
            trickle = openingToABody(kind, "1000000");
            sendPieces(trickle, kind, 20);
        }
        trickle.stall();
        QElapsedTimer elapsed;
        elapsed.start();
        wifipeer::ScriptedWifiPeer peer(port, trickle);
        peer.watchDesktopSide(wifipeer::acceptedDescriptorFor(port));
        ASSERT_TRUE(listenerwaits::pumpUntil([this] { return delegate->mainCalls().contains("connectionReceived"); }));
        // While it runs, the slot is taken: an honest phone is turned away.
        EXPECT_TRUE(listenerwaits::closedAtOnce(honestPort));
        ASSERT_TRUE(listenerwaits::pumpUntil([this] { return slotFree(); }));
        EXPECT_GE(elapsed.elapsed(), bounded.maxSessionTimeBeforeMerge.count());
        EXPECT_LT(elapsed.elapsed(), bounded.stepTimeout.count());
        peer.finish();
        EXPECT_FALSE(delegate->sessionCalls().contains("doSync"));
        EXPECT_EQ(filesInWorkingFolder(), QStringList());

        // The slot is free: an honest phone is served.
        Script honest;
        honest.expect("Tessarinv8.3.2db9").drop();
        wifipeer::ScriptedWifiPeer phone(honestPort, honest);
        ASSERT_TRUE(
            listenerwaits::pumpUntil([this] { return delegate->mainCalls().count("connectionReceived") == 2; }));
        ASSERT_TRUE(listenerwaits::pumpUntil([&phone] { return phone.stepsDone() == 1; }));
        phone.finish();
        EXPECT_TRUE(phone.failures().isEmpty()) << phone.failures().join('\n').toStdString();
        ASSERT_TRUE(listenerwaits::pumpUntil([this] { return slotFree(); }));
    }
}

} // namespace
