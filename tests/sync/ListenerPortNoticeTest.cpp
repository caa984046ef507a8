// A second copy of the application on the same ports: every listener and discovery of both sync servers fails to
// bind, on every start, and the person is told once while the debug log names each port once.
#include "sync/ListenerPortNotice.h"
#include "portable/DebugLogSink.h"
#include "support/LoopbackSyncSettings.h"
#include "sync/TSNBlackBerryServer.h"
#include "sync/TWServer.h"

#include <QTcpServer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <mutex>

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

} // namespace
