// The Wi-Fi listeners, the Android discovery and the announcement of the iPhone listener, over real sockets on
// 127.0.0.1 at ports the system chooses.
#include "WifiSessionFixture.h"

#include "ListenerWaits.h"

#include "portable/DebugLogSink.h"
#include "support/FakeAlertPresenter.h"
#include "support/FakeServicePublisher.h"
#include "sync/DiscoveryReply.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace {

struct DiscoveryCase {
    const char* what;
    QByteArray request;
    std::optional<quint16> port; // none: no reply
};

QByteArray listenersTestHundredBytesEndingInMarker()
{
    QByteArray request = "|4321";
    request.append(QByteArray(100 - request.size() - 18, 'x'));
    request.append("AndroidSyncRequest");
    return request;
}

// Writes a seed of fuzz_discovery when TD_FUZZ_SEEDS names a folder: a length byte, the host name, the datagram.
void listenersTestWriteSeed(int index, const QByteArray& hostName, const QByteArray& request)
{
    const QByteArray root = qgetenv("TD_FUZZ_SEEDS");
    if (root.isEmpty())
        return;
    const std::filesystem::path folder = std::filesystem::path(root.toStdString()) / "discovery";
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / ("request-" + std::to_string(index)), std::ios::binary | std::ios::trunc);
    const QByteArray seed = char(hostName.size()) + hostName + request;
    out.write(seed.constData(), seed.size());
}

TEST(DiscoveryReplyTest, AnswersOnlyRequestsWithMarkerAndUsablePort)
{
    const QList<DiscoveryCase> cases = {
        {"marker then port", "AndroidSyncRequest|5000", 5000},
        {"marker mid-datagram", "xx AndroidSyncRequest yy|6001zz", 6001},
        {"100 bytes without zero, ending in the marker", listenersTestHundredBytesEndingInMarker(), 4321},
        {"highest port", "AndroidSyncRequest|65535", 65535},
        {"no bar", "AndroidSyncRequest", std::nullopt},
        {"port past 65535", "AndroidSyncRequest|70000", std::nullopt},
        {"port 0", "AndroidSyncRequest|0", std::nullopt},
        {"no digits", "AndroidSyncRequest|abc", std::nullopt},
        {"no marker", "BlackBerrySync|5000", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const DiscoveryCase& c : cases) {
        SCOPED_TRACE(c.what);
        listenersTestWriteSeed(int(&c - cases.data()), "desk", c.request);
        quint16 port = 0;
        const QByteArray reply = DiscoveryReply::androidReply(c.request, QStringLiteral("desk"), port);
        if (!c.port) {
            EXPECT_TRUE(reply.isEmpty());
            continue;
        }
        EXPECT_EQ(port, *c.port);
        ASSERT_EQ(reply.size(), 100);
        EXPECT_TRUE(reply.startsWith("desk$#"));
        EXPECT_EQ(reply.mid(6), QByteArray(94, '\0'));
    }
}

TEST(DiscoveryReplyTest, LongNameIsCutOnACharacterBoundary)
{
    // 60 two-byte characters: 120 bytes, so the name must lose bytes to leave room for "$#" and one zero.
    const QString name = QString(60, QChar(0x00E9));
    quint16 port = 0;
    const QByteArray reply = DiscoveryReply::androidReply("AndroidSyncRequest|9", name, port);
    ASSERT_EQ(reply.size(), 100);
    const QByteArray text = reply.left(reply.indexOf('\0'));
    EXPECT_EQ(text.size(), 98); // 48 characters and the marker; a 97th byte would split a character
    EXPECT_TRUE(text.endsWith("$#"));
    EXPECT_EQ(QString::fromUtf8(text.chopped(2)), QString(48, QChar(0x00E9)));
    EXPECT_EQ(reply.back(), '\0');
}

class WifiListenersTest : public WifiSessionFixture {
protected:
    void SetUp() override
    {
        WifiSessionFixture::SetUp();
        SyncSettings loopback = settings;
        loopback.listenAddress = QHostAddress::LocalHost;
        loopback.iPhonePort = 0;
        loopback.androidPort = 0;
        loopback.discoveryPort = 0;
        useSettings(loopback);
    }

    // Sends a request to the discovery port and answers the reply that comes back within a short limit.
    QByteArray askDiscovery(const QByteArray& request)
    {
        QUdpSocket asker;
        EXPECT_TRUE(asker.bind(QHostAddress::LocalHost, 0));
        QByteArray text = request;
        text.replace("<port>", QByteArray::number(asker.localPort()));
        asker.writeDatagram(text, QHostAddress::LocalHost, server->listenerPorts().discovery);
        if (!asker.waitForReadyRead(1000))
            return {};
        return asker.receiveDatagram().data();
    }

    FakeServicePublisher publisher;
};

TEST_F(WifiListenersTest, DiscoveryAnswersRequestsAndIgnoresOthers)
{
    server->startAndroidListener();
    ASSERT_NE(server->listenerPorts().discovery, 0);

    QUdpSocket asker;
    ASSERT_TRUE(asker.bind(QHostAddress::LocalHost, 0));
    const QByteArray port = QByteArray::number(asker.localPort());
    // Requests it cannot answer, then one it answers, twice: the responder takes them in order, so exactly two
    // replies mean the others got none (no waiting for silence).
    for (const QByteArray& request : QList<QByteArray>{"AndroidSyncRequest", "AndroidSyncRequest|70000",
             "Hello|" + port, "AndroidSyncRequest|" + port, "xx AndroidSyncRequest|" + port}) {
        asker.writeDatagram(request, QHostAddress::LocalHost, server->listenerPorts().discovery);
    }
    QList<QByteArray> replies;
    QDeadlineTimer limit(5000);
    while (replies.size() < 2 && !limit.hasExpired()) {
        if (asker.hasPendingDatagrams() || asker.waitForReadyRead(int(limit.remainingTime())))
            replies.append(asker.receiveDatagram().data());
    }
    ASSERT_EQ(replies.size(), 2);
    EXPECT_FALSE(asker.hasPendingDatagrams());
    for (const QByteArray& reply : replies) {
        ASSERT_EQ(reply.size(), 100);
        EXPECT_TRUE(reply.startsWith(QHostInfo::localHostName().toUtf8() + "$#"));
    }
}

TEST_F(WifiListenersTest, SecondDiscoveryStartKeepsTheOneResponder)
{
    server->startAndroidListener();
    const quint16 port = server->listenerPorts().discovery;
    server->startAndroidListener();
    EXPECT_EQ(server->listenerPorts().discovery, port);
    EXPECT_EQ(askDiscovery("AndroidSyncRequest|<port>").size(), 100);

    server->stopAndroidListner();
    EXPECT_EQ(server->listenerPorts().discovery, 0);
    server->stopAndroidListner(); // twice: nothing
    server->startAndroidListener();
    EXPECT_EQ(askDiscovery("AndroidSyncRequest|<port>").size(), 100);
}

TEST_F(WifiListenersTest, AnnouncedListenerIsPublishedWithItsPortAndText)
{
    server->startListeners();
    const TWServer::ListenerPorts ports = server->listenerPorts();
    ASSERT_NE(ports.iPhoneAnnounced, 0);
    ASSERT_NE(ports.iPhoneFixed, 0);
    EXPECT_NE(ports.androidFixed, 0);
    EXPECT_NE(ports.androidSecond, 0);

    server->startiPhoneNetService();
    ASSERT_EQ(publisher.published().size(), 1u);
    const ServicePublisher::Service service = publisher.published().front();
    EXPECT_EQ(service.type, QStringLiteral("_idsync._tcp"));
    EXPECT_TRUE(service.name.isEmpty());
    EXPECT_EQ(service.port, ports.iPhoneAnnounced);
    EXPECT_EQ(service.txt, QByteArray("Tessarinv6db9"));
    server->stopiPhoneNetService();
    EXPECT_FALSE(publisher.isPublished());
}

TEST_F(WifiListenersTest, PublicationOutcomesTellTheUserOnlyOfAFailure)
{
    struct OutcomeCase {
        const char* what;
        ServicePublisher::Outcome outcome;
        int errorCode;
        bool debugLine;
        bool alert;
    };
    const QList<OutcomeCase> cases = {
        {"published", ServicePublisher::Outcome::Published, 0, false, false},
        {"collision: published under another name", ServicePublisher::Outcome::Published, 0, false, false},
        {"daemon absent", ServicePublisher::Outcome::DaemonAbsent, -1, true, false},
        {"refused", ServicePublisher::Outcome::Failed, -7, false, true},
    };
    server->startListeners();
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakeAlertPresenter alerts;
        QStringList lines;
        SetDebugLogSink(
            [&lines](std::string_view line) { lines.append(QString::fromUtf8(line.data(), qsizetype(line.size()))); });
        publisher.outcome = {c.outcome, c.errorCode, QStringLiteral("desktop #2")};
        server->startiPhoneNetService();
        QCoreApplication::processEvents();
        SetDebugLogSink({});
        EXPECT_EQ(lines.size(), c.debugLine ? 1 : 0);
        ASSERT_EQ(alerts.alerts().size(), c.alert ? 1 : 0);
        if (c.alert) {
            EXPECT_EQ(alerts.alerts()[0].title, QStringLiteral("Error -7"));
            EXPECT_EQ(alerts.alerts()[0].message, QStringLiteral("Could not publish service"));
            EXPECT_EQ(alerts.alerts()[0].defaultButton, QStringLiteral("OK"));
        }
        // The listeners serve whatever the announcement did.
        EXPECT_NE(server->listenerPorts().iPhoneAnnounced, 0);
    }
}

// The listeners are started again and again (each sync, each change of method); the debug log says once that the
// daemon is missing, and once that it answers again, not at every attempt.
TEST_F(WifiListenersTest, TheDebugLogTellsEachChangeOfTheAnnouncementOnce)
{
    const struct {
        ServicePublisher::Outcome outcome;
        const char* line; // nullptr: nothing logged
    } attempts[] = {
        {ServicePublisher::Outcome::DaemonAbsent,
            "Wi-Fi sync: no service discovery daemon, the sync service is not announced"},
        {ServicePublisher::Outcome::DaemonAbsent, nullptr},
        {ServicePublisher::Outcome::DaemonAbsent, nullptr},
        {ServicePublisher::Outcome::Published,
            "Wi-Fi sync: the service discovery daemon answers, the sync service is announced"},
        {ServicePublisher::Outcome::Published, nullptr},
        {ServicePublisher::Outcome::DaemonAbsent,
            "Wi-Fi sync: no service discovery daemon, the sync service is not announced"},
        {ServicePublisher::Outcome::DaemonAbsent, nullptr},
    };
    server->startListeners();
    QStringList lines;
    SetDebugLogSink(
        [&lines](std::string_view line) { lines.append(QString::fromUtf8(line.data(), qsizetype(line.size()))); });
    int attempt = 0;
    for (const auto& each : attempts) {
        SCOPED_TRACE(attempt++);
        lines.clear();
        publisher.outcome = {each.outcome, each.outcome == ServicePublisher::Outcome::DaemonAbsent ? -1 : 0, {}};
        server->startiPhoneNetService();
        QCoreApplication::processEvents();
        EXPECT_EQ(lines, each.line ? QStringList{QString::fromLatin1(each.line)} : QStringList());
    }
    SetDebugLogSink({});
}

TEST_F(WifiListenersTest, FixedPortTakenLeavesTheAnnouncedListenerServing)
{
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    SyncSettings taken = settings;
    taken.iPhonePort = holder.serverPort();
    useSettings(taken);
    server->startListeners();
    const TWServer::ListenerPorts ports = server->listenerPorts();
    EXPECT_EQ(ports.iPhoneFixed, 0);
    ASSERT_NE(ports.iPhoneAnnounced, 0);
    server->startiPhoneNetService();
    ASSERT_EQ(publisher.published().size(), 1u);
    EXPECT_EQ(publisher.published().front().port, ports.iPhoneAnnounced);
}

TEST_F(WifiListenersTest, SessionHoldsOtherKindsBackAndServesTheNextOfItsKind)
{
    server->startListeners();
    server->startAndroidListener();
    const TWServer::ListenerPorts ports = server->listenerPorts();
    const int unpublishedBefore = publisher.unpublishCount();

    wifipeer::Script stalling;
    stalling.expect("ReceiveDesktopVersion").stall();
    wifipeer::ScriptedWifiPeer first(ports.iPhoneFixed, stalling);
    ASSERT_TRUE(listenerwaits::pumpUntil([&] { return delegate->mainCalls().contains("connectionReceived"); }));

    // The same kind waits in the backlog; the other kind is turned away at once.
    wifipeer::Script next;
    next.expect("ReceiveDesktopVersion").drop();
    wifipeer::ScriptedWifiPeer second(ports.iPhoneFixed, next);
    EXPECT_TRUE(listenerwaits::closedAtOnce(ports.androidFixed));
    EXPECT_TRUE(listenerwaits::closedAtOnce(ports.androidSecond));
    // An iPhone session withdraws the Android discovery, not the announcement.
    EXPECT_EQ(server->listenerPorts().discovery, 0);
    EXPECT_EQ(publisher.unpublishCount(), unpublishedBefore);

    // The session's first text has arrived before its connection closes.
    ASSERT_TRUE(listenerwaits::pumpUntil([&] { return first.stepsDone() == 1; }));
    server->closeConnection();
    first.finish();
    EXPECT_EQ(first.received(), QByteArray("ReceiveDesktopVersion"));
    ASSERT_TRUE(listenerwaits::pumpUntil([&] { return delegate->mainCalls().count("connectionReceived") == 2; }));
    second.finish();
    EXPECT_TRUE(second.failures().isEmpty()) << second.failures().join('\n').toStdString();
}

TEST_F(WifiListenersTest, StoppingDuringASessionEndsItAndRefusesNewOnes)
{
    server->startListeners();
    const TWServer::ListenerPorts ports = server->listenerPorts();
    wifipeer::Script stalling;
    stalling.expect("ReceiveDesktopVersion").stall();
    wifipeer::ScriptedWifiPeer peer(ports.iPhoneAnnounced, stalling);
    // The session is waiting for the main thread (its delegate's call) while the main thread stops the listeners.
    ASSERT_TRUE(listenerwaits::pumpUntil([&] { return server->isSessionRunning(); }));
    server->stopListeners();
    peer.finish();
    EXPECT_EQ(server->listenerPorts().iPhoneAnnounced, 0);
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, ports.iPhoneAnnounced);
    EXPECT_FALSE(late.waitForConnected(1000));
}

TEST_F(WifiListenersTest, AndroidSessionWithdrawsTheAnnouncement)
{
    server->startListeners();
    const TWServer::ListenerPorts ports = server->listenerPorts();
    const int unpublishedBefore = publisher.unpublishCount();
    wifipeer::Script stalling;
    stalling.expect("Tessarinv8.3.2db9").stall();
    wifipeer::ScriptedWifiPeer peer(ports.androidSecond, stalling);
    ASSERT_TRUE(listenerwaits::pumpUntil([&] { return delegate->mainCalls().contains("connectionReceived"); }));
    EXPECT_TRUE(listenerwaits::closedAtOnce(ports.iPhoneAnnounced));
    EXPECT_EQ(publisher.unpublishCount(), unpublishedBefore + 1);
    ASSERT_TRUE(listenerwaits::pumpUntil([&] { return peer.stepsDone() == 1; }));
    server->closeConnection();
    peer.finish();
    EXPECT_TRUE(peer.failures().isEmpty());
}

// The protocol's own ports, on loopback: run alone (tests/sync/CMakeLists.txt, under a resource lock), skipped
// in the shared runs where another test binary may hold them.
TEST_F(WifiListenersTest, ListenersTakeTheProtocolsPorts)
{
    if (qEnvironmentVariable("TD_FIXED_PORTS_TEST") != QLatin1String("1"))
        GTEST_SKIP() << "runs only as sync.fixed_ports";
    SyncSettings protocol;
    protocol.listenAddress = QHostAddress::LocalHost;
    useSettings(protocol);
    server->startListeners();
    server->startAndroidListener();
    const TWServer::ListenerPorts ports = server->listenerPorts();
    EXPECT_EQ(ports.iPhoneFixed, 6674);
    EXPECT_EQ(ports.androidFixed, 5698);
    EXPECT_EQ(ports.discovery, 4998);
    EXPECT_NE(ports.iPhoneAnnounced, 0);
    EXPECT_NE(ports.androidSecond, 0);
}

} // namespace
