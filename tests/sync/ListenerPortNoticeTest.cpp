// A second copy of the application on the same ports: every listener and discovery of both sync servers fails to
// bind, on every start, and the person is told once while the debug log names each port once.
#include "sync/ListenerPortNotice.h"
#include "portable/DebugLogSink.h"
#include "support/LoopbackSyncSettings.h"
#include "sync/TSNBlackBerryServer.h"
#include "sync/TWServer.h"
#include "sync/TWServer/ListenerThreads.h"

#include <QTcpServer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <mutex>
#include <string>

namespace {

TEST(ListenerPortNoticeTest, ASecondCopyOnTheSamePortsSaysSoOnce)
{
    // The first copy holds every fixed port on loopback.
    std::list<QTcpServer> tcpHolders;
    std::list<QUdpSocket> udpHolders;
    const auto tcpPort = [&tcpHolders] {
        QTcpServer& holder = tcpHolders.emplace_back();
        EXPECT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
        return holder.serverPort();
    };
    const auto udpPort = [&udpHolders] {
        QUdpSocket& holder = udpHolders.emplace_back();
        EXPECT_TRUE(holder.bind(QHostAddress::LocalHost, 0, QUdpSocket::DontShareAddress));
        return holder.localPort();
    };
    SyncSettings settings = loopbackSyncSettings();
    settings.iPhonePort = tcpPort();
    settings.androidPort = tcpPort();
    settings.blackBerryPort = tcpPort();
    settings.windowsPort = tcpPort();
    settings.discoveryPort = udpPort();
    settings.blackBerryDiscoveryPort = udpPort();
    settings.windowsDiscoveryPort = udpPort();

    ListenerPortNotice::resetForTesting();
    std::mutex lock;
    QStringList told;
    QStringList logged;
    ListenerPortNotice::setTeller([&](const QString& text) {
        const std::lock_guard hold(lock);
        told << text;
    });
    SetDebugLogSink([&](std::string_view line) {
        const std::lock_guard hold(lock);
        logged << QString::fromUtf8(line.data(), qsizetype(line.size()));
    });

    TWServer wifi(settings);
    TSNBlackBerryServer handheld(settings);
    handheld.setWifiServer(&wifi);
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        wifi.startListeners();
        wifi.startAndroidListener();
        handheld.createServerSocket();
        handheld.startTCPServer();
        handheld.createWindowsServerSocketForDiscovery();
        handheld.startWindowsServer();
        const TWServer::ListenerPorts ports = wifi.listenerPorts();
        EXPECT_EQ(ports.iPhoneFixed, 0);
        EXPECT_EQ(ports.androidFixed, 0);
        EXPECT_EQ(ports.discovery, 0);
        // The listeners on ports the system chooses still serve.
        EXPECT_NE(ports.iPhoneAnnounced, 0);
        const TSNBlackBerryServer::ListenerPorts handheldPorts = handheld.listenerPorts();
        EXPECT_EQ(handheldPorts.blackBerry, 0);
        EXPECT_EQ(handheldPorts.windows, 0);
        EXPECT_EQ(handheldPorts.blackBerryDiscovery, 0);
        EXPECT_EQ(handheldPorts.windowsDiscovery, 0);
        wifi.stopListeners();
        handheld.stopListeners();
    }
    SetDebugLogSink({});
    ListenerPortNotice::setTeller({});
    ListenerPortNotice::resetForTesting();

    ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(told.front().contains(QStringLiteral("Another copy of Tessarin Dadi")));
    EXPECT_TRUE(told.front().contains(QString::number(settings.iPhonePort))) << told.front().toStdString();
    QStringList portsLogged;
    for (const QString& line : logged) {
        if (line.contains(QStringLiteral("cannot listen on port")))
            portsLogged << line.section(QStringLiteral("port "), 1).section(QLatin1Char(':'), 0, 0);
    }
    portsLogged.sort();
    QStringList held;
    for (const quint16 port : {settings.iPhonePort, settings.androidPort, settings.blackBerryPort, settings.windowsPort,
             settings.discoveryPort, settings.blackBerryDiscoveryPort, settings.windowsDiscoveryPort})
        held << QString::number(port);
    held.sort();
    EXPECT_EQ(portsLogged, held);
}

// Why a discovery could not open is what the person hears: a computer with no route for the discovery group (only
// loopback, or offline) has no network to listen on, which no other program causes; a port another socket holds is
// the other program's.
struct DiscoveryFailureRow {
    const char* name;
    bool portHeld; // else the group cannot be joined
    const char* toldPart;
    const char* neverTold;
};

class DiscoveryFailureTest : public ::testing::TestWithParam<DiscoveryFailureRow> { };

TEST_P(DiscoveryFailureTest, ThePersonIsToldWhatIsWrong)
{
    const DiscoveryFailureRow& row = GetParam();
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, 0, QUdpSocket::DontShareAddress));
    ListenerPortNotice::resetForTesting();
    std::mutex lock;
    QStringList told;
    ListenerPortNotice::setTeller([&](const QString& text) {
        const std::lock_guard hold(lock);
        told << text;
    });
    if (!row.portHeld)
        DiscoveryThread::setMulticastJoinForTesting([](QUdpSocket&, const QHostAddress&) { return false; });

    DiscoveryThread discovery(
        QHostAddress::LocalHost, row.portHeld ? holder.localPort() : 0,
        [](const QByteArray&, quint16&) { return QByteArray(); },
        row.portHeld ? QHostAddress() : QHostAddress(QStringLiteral("239.255.42.99")));
    EXPECT_EQ(discovery.startListening(), 0);
    discovery.stop();

    DiscoveryThread::setMulticastJoinForTesting({});
    ListenerPortNotice::setTeller({});
    ListenerPortNotice::resetForTesting();
    ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(told.front().contains(QString::fromUtf8(row.toldPart))) << told.front().toStdString();
    EXPECT_FALSE(told.front().contains(QString::fromUtf8(row.neverTold))) << told.front().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Causes, DiscoveryFailureTest,
    ::testing::Values(DiscoveryFailureRow{"NoRouteForTheGroup", false, "it has no network to listen on",
                          "Another copy of Tessarin Dadi"},
        DiscoveryFailureRow{"PortHeld", true, "Another copy of Tessarin Dadi", "no network"}),
    [](const ::testing::TestParamInfo<DiscoveryFailureRow>& row) { return std::string(row.param.name); });

} // namespace
