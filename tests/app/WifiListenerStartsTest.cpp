// The controller's starts of the sync listeners: start-up, quit, and the restarts after a session, against a Wi-Fi
// server and a handheld server on loopback (ControllerFixture) and the fake announcement.
#include "ControllerFixture.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

TEST_F(ControllerFixture, StartupStartsEverySyncListenerAndQuitStopsThem)
{
    useFixtureData(QStringLiteral("Correct-Horse-7"));
    chooseSyncMethod(SyncMethod::kNone);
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
TEST_F(ControllerFixture, HandheldStartsOpenTheirListenersAgain)
{
    struct Row {
        const char* start;
        void (TKController::*member)();
        bool blackBerryDiscovery, blackBerry, windowsDiscovery, windows;
    };
    const QList<Row> rows = {
        {"startBlackBerryListner", &TKController::startBlackBerryListner, true, true, false, false},
        {"startWindowsDiscoveryAndListner", &TKController::startWindowsDiscoveryAndListner, false, false, true, true},
        {"startBBListener", &TKController::startBBListener, true, true, false, false},
        {"startWINListener", &TKController::startWINListener, false, false, false, true},
    };
    RecordingController& controller = makeController();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.start);
        // What a failed handheld sync closes, and the Windows Phone discovery with it.
        handheldServer->stopListeners();
        (controller.*row.member)();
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
        (controller.*row.member)();
        const TSNBlackBerryServer::ListenerPorts again = handheldServer->listenerPorts();
        EXPECT_EQ(again.blackBerry, ports.blackBerry);
        EXPECT_EQ(again.windows, ports.windows);
    }
    EXPECT_EQ(steps, QStringList({"startBlackBerryListner", "startBlackBerryListner", "startWindowsDiscoveryAndListner",
                         "startWindowsDiscoveryAndListner", "startBBListener", "startBBListener", "startWINListener",
                         "startWINListener"}));
}

TEST_F(ControllerFixture, AfterASessionTheKindsItDidNotServeStartAgain)
{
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
        controller.startTheOtherDeviceListener();
        EXPECT_EQ(steps, row.started);
    }
}

TEST_F(ControllerFixture, StartAllAfterABrokenPipeRestartsDiscoveryAndAnnouncementOnce)
{
    RecordingController& controller = makeController();
    wifiServer->startListeners();
    // What an iPhone session withdrew, then what an Android one did, and the handheld close of the broken pipe.
    wifiServer->stopAndroidListner();
    wifiServer->stopiPhoneNetService();
    handheldServer->closeConnection();
    steps.clear();
    controller.startAllListener();
    EXPECT_EQ(steps,
        QStringList({"startiPhoneListner", "startAndroidListener", "startBBListener", "startWINListener"}));
    const quint16 discovery = wifiServer->listenerPorts().discovery;
    EXPECT_NE(discovery, 0);
    EXPECT_TRUE(servicePublisher.isPublished());
    // The broken pipe closed the handheld server's listeners too; they are open again.
    const TSNBlackBerryServer::ListenerPorts handheld = handheldServer->listenerPorts();
    EXPECT_NE(handheld.blackBerryDiscovery, 0);
    EXPECT_NE(handheld.blackBerry, 0);
    EXPECT_NE(handheld.windows, 0);
    // A panel closed twice: the running discovery stays as it is.
    controller.startAndroidListener();
    EXPECT_EQ(wifiServer->listenerPorts().discovery, discovery);
}

TEST_F(ControllerFixture, SyncMethodChangeStartsADiscoveryThatIsNotRunning)
{
    RecordingController& controller = makeController();
    wifiServer->startListeners();
    ASSERT_EQ(wifiServer->listenerPorts().discovery, 0);
    controller.updateWifiSyncStatus();
    EXPECT_NE(wifiServer->listenerPorts().discovery, 0);
}

} // namespace
