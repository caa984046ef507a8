// The controller's starts of the sync listeners: start-up, quit, and the restarts after a session, against a Wi-Fi
// server on loopback (ControllerFixture) and the fake announcement.
#include "ControllerFixture.h"

#include <gtest/gtest.h>

namespace {

TEST_F(ControllerFixture, StartupStartsTheWifiListenersAndQuitStopsThem)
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

    controller.terminate();
    const TWServer::ListenerPorts stopped = wifiServer->listenerPorts();
    EXPECT_EQ(stopped.iPhoneFixed, 0);
    EXPECT_EQ(stopped.iPhoneAnnounced, 0);
    EXPECT_EQ(stopped.androidFixed, 0);
    EXPECT_EQ(stopped.discovery, 0);
    EXPECT_FALSE(servicePublisher.isPublished());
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
    // What an iPhone session withdrew, then what an Android one did.
    wifiServer->stopAndroidListner();
    wifiServer->stopiPhoneNetService();
    steps.clear();
    controller.startAllListener();
    EXPECT_EQ(steps,
        QStringList({"startiPhoneListner", "startAndroidListener", "startBBListener", "startWINListener"}));
    const quint16 discovery = wifiServer->listenerPorts().discovery;
    EXPECT_NE(discovery, 0);
    EXPECT_TRUE(servicePublisher.isPublished());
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
