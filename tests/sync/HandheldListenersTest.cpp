// The handheld server's discovery responders and TCP servers, over real sockets on 127.0.0.1 at ports the system
// chooses (the protocol's own ports in one test run alone), and how their sessions and the Wi-Fi server's hold
// each other back.
#include "HandheldSessionFixture.h"

#include "ListenerWaits.h"

#include "facade/UserFolderNames.h"
#include "support/FakeServicePublisher.h"
#include "sync/DiscoveryReply.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(HandheldDiscoveryReplyTest, BlackBerryRequestsAreAnsweredWithHostAndUser)
{
    struct Row {
        const char* what;
        QByteArray request;
        QString user;
        std::optional<quint16> port; // none: no reply
        QByteArray text; // the reply up to its zero bytes
    };
    // 95 bytes, the 99th byte of the text inside the two-byte character.
    const QString user95 = QString(87, u'u') + QChar(0x00E9) + QString(6, u'v');
    const QList<Row> rows = {
        {"marker then port", "BlackBerrySyncRequest|5000", "Ana", 5000, "desk$#*6.0,Ana"},
        {"marker mid-datagram", "xx BlackBerrySyncRequest yy|6001zz", "Ana", 6001, "desk$#*6.0,Ana"},
        {"no bar", "BlackBerrySyncRequest", "Ana", std::nullopt, {}},
        {"port past 65535", "BlackBerrySyncRequest|70000", "Ana", std::nullopt, {}},
        {"the other kind's request", "AndroidSyncRequest|5000", "Ana", std::nullopt, {}},
        {"a 95-byte user name cut on a character", "BlackBerrySyncRequest|9", user95, 9,
            "desk$#*6.0," + QByteArray(87, 'u')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        quint16 port = 0;
        const QByteArray reply = DiscoveryReply::blackBerryReply(row.request, QStringLiteral("desk"), row.user, port);
        if (!row.port) {
            EXPECT_TRUE(reply.isEmpty());
            continue;
        }
        EXPECT_EQ(port, *row.port);
        ASSERT_EQ(reply.size(), 100);
        EXPECT_EQ(reply.left(reply.indexOf('\0')), row.text);
        EXPECT_EQ(reply.back(), '\0');
    }
    // A host name too long for the datagram keeps the marker; the user name is cut away first.
    quint16 port = 0;
    const QByteArray longHost =
        DiscoveryReply::blackBerryReply("BlackBerrySyncRequest|9", QString(120, u'h'), QStringLiteral("Ana"), port);
    ASSERT_EQ(longHost.size(), 100);
    EXPECT_EQ(longHost, QByteArray(92, 'h') + "$#*6.0," + '\0');
}

TEST(HandheldDiscoveryReplyTest, WindowsRequestsAreAnsweredWithTheHostName)
{
    EXPECT_EQ(
        DiscoveryReply::windowsReply("..WindowsPhone7Sync..", QStringLiteral("desk")), "desk" + QByteArray(96, '\0'));
    EXPECT_TRUE(DiscoveryReply::windowsReply("WindowsPhone8Sync", QStringLiteral("desk")).isEmpty());
    const QByteArray longHost = DiscoveryReply::windowsReply("WindowsPhone7Sync", QString(120, u'h'));
    ASSERT_EQ(longHost.size(), 100);
    EXPECT_EQ(longHost, QByteArray(99, 'h') + '\0');
}

class HandheldListenersTest : public HandheldSessionFixture {
protected:
    // Sends a request to the BlackBerry discovery and answers the reply that comes back within a short limit.
    QByteArray askBlackBerryDiscovery(const QByteArray& request)
    {
        QUdpSocket asker;
        EXPECT_TRUE(asker.bind(QHostAddress::LocalHost, 0));
        QByteArray text = request;
        text.replace("<port>", QByteArray::number(asker.localPort()));
        asker.writeDatagram(text, QHostAddress::LocalHost, server->listenerPorts().blackBerryDiscovery);
        if (!asker.waitForReadyRead(1000))
            return {};
        return asker.receiveDatagram().data();
    }

    // A device that stops after the desktop's version text.
    static handheldpeer::Script stallingDevice()
    {
        handheldpeer::Script script;
        script.expect(handheldpeer::kDesktopVersion).stall();
        return script;
    }

    FakeServicePublisher publisher;
};

TEST_F(HandheldListenersTest, BlackBerryDiscoveryAnswersWithTheUserWithoutItsPrefix)
{
    server->setDiscoveryNames(
        [] { return UserFolderNames::displayPrefix() + QStringLiteral("Ana"); }, [] { return QStringLiteral("desk"); });
    server->createServerSocket();
    const quint16 port = server->listenerPorts().blackBerryDiscovery;
    ASSERT_NE(port, 0);
    EXPECT_EQ(askBlackBerryDiscovery("BlackBerrySyncRequest|<port>"), "desk$#*6.0,Ana" + QByteArray(86, '\0'));
    // A request without a port gets nothing; the next is answered.
    EXPECT_TRUE(askBlackBerryDiscovery("BlackBerrySyncRequest").isEmpty());
    EXPECT_EQ(askBlackBerryDiscovery("BlackBerrySyncRequest|<port>").size(), 100);
    // A second start keeps the running responder; a stop ends it and a start opens it again.
    server->createServerSocket();
    EXPECT_EQ(server->listenerPorts().blackBerryDiscovery, port);
    server->stopBBListener();
    EXPECT_EQ(server->listenerPorts().blackBerryDiscovery, 0);
    server->createServerSocket();
    EXPECT_EQ(askBlackBerryDiscovery("BlackBerrySyncRequest|<port>").size(), 100);
}

TEST_F(HandheldListenersTest, EveryStartIsANoOpWhileItsListenerServes)
{
    server->createServerSocket();
    server->startTCPServer();
    server->createWindowsServerSocketForDiscovery();
    server->startWindowsServer();
    const TSNBlackBerryServer::ListenerPorts first = server->listenerPorts();
    for (const quint16 port : {first.blackBerryDiscovery, first.blackBerry, first.windowsDiscovery, first.windows})
        EXPECT_NE(port, 0);
    server->createServerSocket();
    server->startTCPServer();
    server->createWindowsServerSocketForDiscovery();
    server->startWindowsServer();
    const TSNBlackBerryServer::ListenerPorts second = server->listenerPorts();
    EXPECT_EQ(second.blackBerryDiscovery, first.blackBerryDiscovery);
    EXPECT_EQ(second.blackBerry, first.blackBerry);
    EXPECT_EQ(second.windowsDiscovery, first.windowsDiscovery);
    EXPECT_EQ(second.windows, first.windows);
    server->stopListeners();
    const TSNBlackBerryServer::ListenerPorts stopped = server->listenerPorts();
    for (const quint16 port :
        {stopped.blackBerryDiscovery, stopped.blackBerry, stopped.windowsDiscovery, stopped.windows})
        EXPECT_EQ(port, 0);
}

// A failed sync closes the other kinds' listeners; its own server serves the next device at once, and after a
// BlackBerry's the BlackBerry discovery answers again. A server closed from elsewhere opens again with a start.
TEST_F(HandheldListenersTest, AfterABrokenSyncItsServerServesTheNextDevice)
{
    for (const auto kind : {handheldpeer::Device::BlackBerry, handheldpeer::Device::WindowsPhone}) {
        SCOPED_TRACE(kindNumber(kind));
        const bool blackBerry = kind == handheldpeer::Device::BlackBerry;
        const auto start = [&] { blackBerry ? server->startTCPServer() : server->startWindowsServer(); };
        const auto portOf = [&] {
            const TSNBlackBerryServer::ListenerPorts ports = server->listenerPorts();
            return blackBerry ? ports.blackBerry : ports.windows;
        };
        server->createServerSocket();
        server->startTCPServer();
        server->startWindowsServer();
        const quint16 port = portOf();
        ASSERT_NE(port, 0);
        handheldpeer::Script dropping;
        dropping.expect(handheldpeer::kDesktopVersion).drop();
        const int closedBefore = int(delegate->sessionCalls().count("connectionClosed"));
        handheldpeer::ScriptedHandheldPeer peer(port, dropping);
        ASSERT_TRUE(listenerwaits::pumpUntil(
            [&] { return delegate->sessionCalls().count("connectionClosed") > closedBefore; }));
        peer.finish();
        ASSERT_TRUE(listenerwaits::pumpUntil([&] { return !server->isSessionRunning(); }));
        const TSNBlackBerryServer::ListenerPorts after = server->listenerPorts();
        EXPECT_EQ(portOf(), port);
        EXPECT_EQ(after.blackBerry != 0, blackBerry);
        EXPECT_EQ(after.windows != 0, !blackBerry);
        ASSERT_TRUE(
            listenerwaits::pumpUntil([&] { return (server->listenerPorts().blackBerryDiscovery != 0) == blackBerry; }));

        // The next device of the kind is served on the same server.
        int receivedBefore = int(delegate->mainCalls().count("connectionReceived"));
        handheldpeer::ScriptedHandheldPeer next(port, stallingDevice());
        ASSERT_TRUE(listenerwaits::pumpUntil(
            [&] { return delegate->mainCalls().count("connectionReceived") > receivedBefore; }));
        server->closeConnection();
        next.finish();
        ASSERT_TRUE(listenerwaits::pumpUntil([&] { return !server->isSessionRunning(); }));

        // Closed from here (the Wi-Fi server's broken pipe does that), a start opens it again.
        server->closeConnection();
        ASSERT_EQ(portOf(), 0);
        start();
        ASSERT_NE(portOf(), 0);
        receivedBefore = int(delegate->mainCalls().count("connectionReceived"));
        handheldpeer::ScriptedHandheldPeer reopened(portOf(), stallingDevice());
        ASSERT_TRUE(listenerwaits::pumpUntil(
            [&] { return delegate->mainCalls().count("connectionReceived") > receivedBefore; }));
        server->closeConnection();
        reopened.finish();
        ASSERT_TRUE(listenerwaits::pumpUntil([&] { return !server->isSessionRunning(); }));
    }
}

TEST_F(HandheldListenersTest, HandheldSyncHoldsEveryOtherKindBackAndServesTheNextOfItsKind)
{
    wifi->startListeners();
    wifi->startAndroidListener();
    wifi->startiPhoneNetService();
    server->createServerSocket();
    server->startTCPServer();
    server->startWindowsServer();
    const TWServer::ListenerPorts wifiPorts = wifi->listenerPorts();
    const TSNBlackBerryServer::ListenerPorts ports = server->listenerPorts();
    const int unpublishedBefore = publisher.unpublishCount();

    handheldpeer::ScriptedHandheldPeer first(ports.blackBerry, stallingDevice());
    ASSERT_TRUE(listenerwaits::pumpUntil([&] { return delegate->mainCalls().contains("connectionReceived"); }));
    handheldpeer::Script next;
    next.expect(handheldpeer::kDesktopVersion).drop();
    handheldpeer::ScriptedHandheldPeer second(ports.blackBerry, next);
    // The Wi-Fi kinds are turned away at once; their discovery, the announcement and the Windows Phone server go.
    EXPECT_TRUE(listenerwaits::closedAtOnce(wifiPorts.iPhoneFixed));
    EXPECT_TRUE(listenerwaits::closedAtOnce(wifiPorts.androidFixed));
    EXPECT_EQ(wifi->listenerPorts().discovery, 0);
    EXPECT_EQ(publisher.unpublishCount(), unpublishedBefore + 1);
    EXPECT_EQ(server->listenerPorts().windows, 0);
    EXPECT_EQ(wifi->syncingWithDevice(), TWServer::kBlackBerry);

    // The device that waited in the backlog is served next; the first got nothing past the version: the turned
    // away connections did not reach it.
    server->closeConnection();
    first.finish();
    // (The close may come before the version text went out.)
    EXPECT_TRUE(QByteArray(handheldpeer::kDesktopVersion).startsWith(first.received()));
    ASSERT_TRUE(listenerwaits::pumpUntil([&] { return delegate->mainCalls().count("connectionReceived") == 2; }));
    second.finish();
    EXPECT_TRUE(second.failures().isEmpty()) << second.failures().join('\n').toStdString();
}

TEST_F(HandheldListenersTest, WifiSessionStopsTheHandheldDiscoveryAndTurnsHandheldsAway)
{
    wifi->startListeners();
    server->createServerSocket();
    server->startTCPServer();
    server->startWindowsServer();
    const TSNBlackBerryServer::ListenerPorts ports = server->listenerPorts();
    wifipeer::Script stalling;
    stalling.expect("ReceiveDesktopVersion").stall();
    wifipeer::ScriptedWifiPeer iPhone(wifi->listenerPorts().iPhoneFixed, stalling);
    ASSERT_TRUE(listenerwaits::pumpUntil([&] { return wifi->isSessionRunning(); }));
    EXPECT_EQ(server->listenerPorts().blackBerryDiscovery, 0);
    EXPECT_EQ(server->listenerPorts().windows, 0);
    EXPECT_TRUE(listenerwaits::closedAtOnce(ports.blackBerry));
    wifi->closeConnection();
    iPhone.finish();
}

// The Windows Phone discovery on its group and port, inside tests/sync/run_in_netns.sh (loopback with a multicast
// route, nothing leaves the namespace): a request sent to the group is answered on the group.
TEST_F(HandheldListenersTest, WindowsRequestOnTheGroupIsAnsweredOnTheGroup)
{
    if (qEnvironmentVariable("TD_NETNS_TEST") != QLatin1String("1"))
        GTEST_SKIP() << "runs only inside tests/sync/run_in_netns.sh";
    const SyncSettings protocol;
    server = std::make_unique<TSNBlackBerryServer>(protocol);
    server->setWifiServer(wifi.get());
    server->setDiscoveryNames({}, [] { return QStringLiteral("desk"); });
    server->createWindowsServerSocketForDiscovery();
    ASSERT_EQ(server->listenerPorts().windowsDiscovery, 4789);

    QUdpSocket member;
    ASSERT_TRUE(member.bind(QHostAddress::AnyIPv4, 4789, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    ASSERT_TRUE(member.joinMulticastGroup(protocol.windowsGroup));
    member.writeDatagram("WindowsPhone7Sync", protocol.windowsGroup, 4789);
    QByteArray reply;
    QDeadlineTimer limit(3000);
    // The group also carries the request itself.
    while (reply.isEmpty() && !limit.hasExpired() && member.waitForReadyRead(int(limit.remainingTime()))) {
        while (member.hasPendingDatagrams()) {
            const QByteArray datagram = member.receiveDatagram().data();
            if (datagram != "WindowsPhone7Sync")
                reply = datagram;
        }
    }
    EXPECT_EQ(reply, "desk" + QByteArray(96, '\0'));
}

// The protocol's own ports, on loopback: run alone (tests/sync/CMakeLists.txt, under a resource lock), skipped
// in the shared runs where another test binary may hold them. The Windows Phone discovery's group needs a route
// for multicast, which a test machine need not have; its port is checked where the group is joined.
TEST_F(HandheldListenersTest, ListenersTakeTheProtocolsPorts)
{
    if (qEnvironmentVariable("TD_FIXED_PORTS_TEST") != QLatin1String("1"))
        GTEST_SKIP() << "runs only as sync.fixed_ports";
    SyncSettings protocol;
    protocol.listenAddress = QHostAddress::LocalHost;
    server = std::make_unique<TSNBlackBerryServer>(protocol);
    server->setWifiServer(wifi.get());
    server->createServerSocket();
    server->startTCPServer();
    server->startWindowsServer();
    const TSNBlackBerryServer::ListenerPorts ports = server->listenerPorts();
    EXPECT_EQ(ports.blackBerryDiscovery, 4999);
    EXPECT_EQ(ports.blackBerry, 6676);
    EXPECT_EQ(ports.windows, 6677);
}

} // namespace
