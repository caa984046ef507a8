// The controller's starts of the sync listeners: start-up, quit, the restarts after a session, and the sync method
// that decides whether anything listens at all, against a Wi-Fi server and a handheld server on loopback
// (ControllerFixture) and the fake announcement.
#include "../ControllerFixture.h"

#include "app/DeviceSync.h"

#include "model/SettingsKeys.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

// Whether anything of device synchronisation listens: every port of both servers, and the announcement.
struct Listening {
    TWServer::ListenerPorts wifi;
    TSNBlackBerryServer::ListenerPorts handheld;
    bool announced = false;

    bool none() const
    {
        return wifi.iPhoneFixed == 0 && wifi.iPhoneAnnounced == 0 && wifi.androidFixed == 0 && wifi.androidSecond == 0
            && wifi.discovery == 0 && handheld.blackBerryDiscovery == 0 && handheld.blackBerry == 0
            && handheld.windowsDiscovery == 0 && handheld.windows == 0 && !announced;
    }
    bool all() const
    {
        return wifi.iPhoneFixed != 0 && wifi.iPhoneAnnounced != 0 && wifi.androidFixed != 0 && wifi.androidSecond != 0
            && wifi.discovery != 0 && handheld.blackBerryDiscovery != 0 && handheld.blackBerry != 0
            && handheld.windowsDiscovery != 0 && handheld.windows != 0 && announced;
    }
};

class SyncListenersFixture : public ControllerFixture {
protected:
    Listening listening() const
    {
        return {wifiServer->listenerPorts(), handheldServer->listenerPorts(), servicePublisher.isPublished()};
    }

    // Whether a device could open a connection to the port.
    static bool connects(quint16 port)
    {
        QTcpSocket device;
        device.connectToHost(QHostAddress::LocalHost, port);
        return device.waitForConnected(1000);
    }

    // Lets the queued reaction to a stored method run.
    static void settle()
    {
        for (int turn = 0; turn < 5; ++turn)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

TEST_F(SyncListenersFixture, StartupWithoutADeviceSyncMethodListensNowhere)
{
    useFixtureData(QStringLiteral("Correct-Horse-7"));
    chooseSyncMethod(SyncMethod::kNone);
    makeController();
    start();
    settle();
    EXPECT_GE(indexOfStep(QStringLiteral("listenForDevicesAsChosen")), 0);
    EXPECT_TRUE(listening().none());
}

// Nothing listens or answers discovery unless a method that syncs with devices is chosen: not when a session's end
// restarts the other kinds, not when the settings ask for a retry; a change of method starts or stops them all.
TEST_F(SyncListenersFixture, OnlyADeviceSyncMethodListensAndAChangeOfMethodStartsOrStopsIt)
{
    struct Row {
        const char* name;
        int method;
    };
    const QList<Row> rows = {
        {"no synchronisation", SyncMethod::kNone},
        {"cloud", SyncMethod::kCloud},
        {"not chosen", SyncMethod::kNotChosen},
    };
    useFixtureData(QStringLiteral("Correct-Horse-7"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        chooseSyncMethod(row.method);
        RecordingController& controller = makeAwakeController();
        controller.deviceSync().listenForDevicesAsChosen(); // as the launch does
        settle();
        EXPECT_TRUE(listening().none());
        // What a session's end, a broken pipe and the settings' retry start.
        wifiServer->setCurrentSyncingDevice(TWServer::kIPhone);
        controller.deviceSync().startTheOtherDeviceListener();
        controller.deviceSync().startAllListener();
        controller.updateWifiSyncStatus();
        EXPECT_TRUE(listening().none());

        chooseSyncMethod(SyncMethod::kWiFiOnly);
        settle();
        const Listening on = listening();
        EXPECT_TRUE(on.all());
        EXPECT_TRUE(connects(on.wifi.iPhoneAnnounced));
        EXPECT_TRUE(connects(on.handheld.blackBerry));

        chooseSyncMethod(row.method);
        settle();
        EXPECT_TRUE(listening().none());
        EXPECT_FALSE(connects(on.wifi.iPhoneAnnounced));
        EXPECT_FALSE(connects(on.handheld.blackBerry));
    }
}

TEST_F(SyncListenersFixture, StartupStartsEverySyncListenerAndQuitStopsThem)
{
    useFixtureData(QStringLiteral("Correct-Horse-7"));
    chooseSyncMethod(SyncMethod::kWiFiOnly);
    RecordingController& controller = makeController();
    start();
    QApplication::processEvents(); // the turn after launch starts the listeners

    const TWServer::ListenerPorts ports = wifiServer->listenerPorts();
    EXPECT_NE(ports.iPhoneFixed, 0);
    EXPECT_NE(ports.iPhoneAnnounced, 0);
    EXPECT_NE(ports.androidFixed, 0);
    EXPECT_NE(ports.discovery, 0);
    ASSERT_EQ(servicePublisher.published().size(), 1u);
    EXPECT_EQ(servicePublisher.published().front().port, ports.iPhoneAnnounced);
    const TSNBlackBerryServer::ListenerPorts handheld = handheldServer->listenerPorts();
    EXPECT_NE(handheld.blackBerryDiscovery, 0);
    EXPECT_NE(handheld.blackBerry, 0);
    EXPECT_NE(handheld.windowsDiscovery, 0);
    EXPECT_NE(handheld.windows, 0);

    controller.terminate();
    const TWServer::ListenerPorts stopped = wifiServer->listenerPorts();
    EXPECT_EQ(stopped.iPhoneFixed, 0);
    EXPECT_EQ(stopped.iPhoneAnnounced, 0);
    EXPECT_EQ(stopped.androidFixed, 0);
    EXPECT_EQ(stopped.discovery, 0);
    EXPECT_FALSE(servicePublisher.isPublished());
    const TSNBlackBerryServer::ListenerPorts handheldStopped = handheldServer->listenerPorts();
    EXPECT_EQ(handheldStopped.blackBerryDiscovery, 0);
    EXPECT_EQ(handheldStopped.blackBerry, 0);
    EXPECT_EQ(handheldStopped.windowsDiscovery, 0);
    EXPECT_EQ(handheldStopped.windows, 0);
}

// Each start opens its listeners of the handheld server, also after a failed sync or a Wi-Fi session closed them.
TEST_F(SyncListenersFixture, HandheldStartsOpenTheirListenersAgain)
{
    chooseSyncMethod(SyncMethod::kWiFiOnly);
    struct Row {
        const char* start;
        void (DeviceSync::*member)();
        bool blackBerryDiscovery, blackBerry, windowsDiscovery, windows;
    };
    const QList<Row> rows = {
        {"startBlackBerryListner", &DeviceSync::startBlackBerryListner, true, true, false, false},
        {"startWindowsDiscoveryAndListner", &DeviceSync::startWindowsDiscoveryAndListner, false, false, true, true},
        {"startBBListener", &DeviceSync::startBBListener, true, true, false, false},
        {"startWINListener", &DeviceSync::startWINListener, false, false, false, true},
    };
    RecordingController& controller = makeController();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.start);
        // What a failed handheld sync closes, and the Windows Phone discovery with it.
        handheldServer->stopListeners();
        (controller.deviceSync().*row.member)();
        const TSNBlackBerryServer::ListenerPorts ports = handheldServer->listenerPorts();
        EXPECT_EQ(ports.blackBerryDiscovery != 0, row.blackBerryDiscovery);
        EXPECT_EQ(ports.blackBerry != 0, row.blackBerry);
        EXPECT_EQ(ports.windowsDiscovery != 0, row.windowsDiscovery);
        EXPECT_EQ(ports.windows != 0, row.windows);
        if (row.blackBerry) {
            QTcpSocket device;
            device.connectToHost(QHostAddress::LocalHost, ports.blackBerry);
            EXPECT_TRUE(device.waitForConnected(1000));
        }
        // A second start leaves what runs as it is.
        (controller.deviceSync().*row.member)();
        const TSNBlackBerryServer::ListenerPorts again = handheldServer->listenerPorts();
        EXPECT_EQ(again.blackBerry, ports.blackBerry);
        EXPECT_EQ(again.windows, ports.windows);
    }
    EXPECT_EQ(steps,
        QStringList({"startBlackBerryListner", "startBlackBerryListner", "startWindowsDiscoveryAndListner",
            "startWindowsDiscoveryAndListner", "startBBListener", "startBBListener", "startWINListener",
            "startWINListener"}));
}

TEST_F(SyncListenersFixture, AfterASessionTheKindsItDidNotServeStartAgain)
{
    chooseSyncMethod(SyncMethod::kWiFiOnly);
    struct Row {
        int lastKind;
        QStringList started;
    };
    const QList<Row> rows = {
        {TWServer::kIPhone, {"startBBListener", "startAndroidListener", "startWINListener"}},
        {TWServer::kAndroid, {"startBBListener", "startiPhoneListner", "startWINListener"}},
        {TWServer::kBlackBerry, {"startiPhoneListner", "startAndroidListener", "startWINListener"}},
        {TWServer::kWindowsPhone, {"startiPhoneListner", "startAndroidListener", "startBBListener"}},
        {7, {}},
    };
    RecordingController& controller = makeController();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lastKind);
        wifiServer->setCurrentSyncingDevice(row.lastKind);
        steps.clear();
        controller.deviceSync().startTheOtherDeviceListener();
        EXPECT_EQ(steps, row.started);
    }
}

TEST_F(SyncListenersFixture, StartAllAfterABrokenPipeRestartsDiscoveryAndAnnouncementOnce)
{
    chooseSyncMethod(SyncMethod::kWiFiOnly);
    RecordingController& controller = makeController();
    wifiServer->startListeners();
    // What an iPhone session withdrew, then what an Android one did, and the handheld close of the broken pipe.
    wifiServer->stopAndroidListner();
    wifiServer->stopiPhoneNetService();
    handheldServer->closeConnection();
    steps.clear();
    controller.deviceSync().startAllListener();
    EXPECT_EQ(
        steps, QStringList({"startiPhoneListner", "startAndroidListener", "startBBListener", "startWINListener"}));
    const quint16 discovery = wifiServer->listenerPorts().discovery;
    EXPECT_NE(discovery, 0);
    EXPECT_TRUE(servicePublisher.isPublished());
    // The broken pipe closed the handheld server's listeners too; they are open again.
    const TSNBlackBerryServer::ListenerPorts handheld = handheldServer->listenerPorts();
    EXPECT_NE(handheld.blackBerryDiscovery, 0);
    EXPECT_NE(handheld.blackBerry, 0);
    EXPECT_NE(handheld.windows, 0);
    // A panel closed twice: the running discovery stays as it is.
    controller.deviceSync().startAndroidListener();
    EXPECT_EQ(wifiServer->listenerPorts().discovery, discovery);
}

TEST_F(SyncListenersFixture, SyncMethodChangeStartsADiscoveryThatIsNotRunning)
{
    chooseSyncMethod(SyncMethod::kWiFiOnly);
    RecordingController& controller = makeController();
    wifiServer->startListeners();
    ASSERT_EQ(wifiServer->listenerPorts().discovery, 0);
    controller.updateWifiSyncStatus();
    EXPECT_NE(wifiServer->listenerPorts().discovery, 0);
}

} // namespace
