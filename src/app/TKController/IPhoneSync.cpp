// Device synchronisation's members that start-up, quit and the sync method's change call: the Wi-Fi listeners,
// their discovery and announcement, and the handheld server's discovery responders and sync servers. What a
// synchronisation asks of the controller (the master password, the sync-password panel) is installed with the
// controller.
#include "app/TKController.h"
#include "app/TKController/DeviceSyncState.h"

#include "lock/SyncProgressPanel.h"
#include "model/SettingsKeys.h"
#include "model/TKUserDefaults.h"
#include "platform/MainThread.h"
#include "sync/TSNBlackBerryServer.h"
#include "sync/TWServer.h"

#include <QLabel>

namespace {

// The handheld server, sharing the Wi-Fi server's session slot and having its listeners stopped by a Wi-Fi session.
TSNBlackBerryServer& iPhoneSyncHandheldServer()
{
    TSNBlackBerryServer& server = TSNBlackBerryServer::sharedServer();
    server.setWifiServer(&TWServer::sharedServer());
    return server;
}

} // namespace

void TKController::installSyncUiHooks()
{
    SyncUi::install(this);
}

void TKController::uninstallSyncUiHooks()
{
    // Only its own installation: a later controller (tests make several) may have replaced it.
    if (SyncUi::installed() == this)
        SyncUi::install(nullptr);
    TWServer& wifi = TWServer::sharedServer();
    if (wifi.delegate() == this)
        wifi.setDelegate(nullptr);
    TSNBlackBerryServer& handheld = TSNBlackBerryServer::sharedServer();
    if (handheld.delegate() == this)
        handheld.setDelegate(nullptr);
    store().removeSyncValueObserver(this);
}

void TKController::awakeFromNib_iPhoneSync()
{
    noteStep(QStringLiteral("awakeFromNib_iPhoneSync"));
    deviceSync().isReading = false;
    deviceSync().socketPipeIsBroken = false;
    // The servers accept devices only with a delegate; until now they closed every connection.
    TWServer::sharedServer().setDelegate(this);
    iPhoneSyncHandheldServer().setDelegate(this);
    // Whatever stores a method (the settings, the set-up window, the service's answer), the listeners follow it.
    store().setSyncValueObserver(this, [this](const QString& key, const QString&) {
        if (key == SettingsKeys::kSyncMethod)
            onControllerThread([this] { listenForDevicesAsChosen(); });
    });
}

bool TKController::syncsWithDevices()
{
    return SyncMethod::syncsWithDevices(userCloudSyncStatus());
}

void TKController::listenForDevicesAsChosen()
{
    noteStep(QStringLiteral("listenForDevicesAsChosen"));
    if (syncsWithDevices()) {
        startListner();
        startBlackBerryListner();
        startWindowsDiscoveryAndListner();
        return;
    }
    TWServer::sharedServer().stopListeners();
    TSNBlackBerryServer::sharedServer().stopListeners();
}

void TKController::startListner()
{
    noteStep(QStringLiteral("startListner"));
    if (!syncsWithDevices())
        return;
    TWServer& server = TWServer::sharedServer();
    server.startListeners();
    server.startiPhoneNetService();
    server.startAndroidListener();
}

void TKController::startBlackBerryListner()
{
    noteStep(QStringLiteral("startBlackBerryListner"));
    if (!syncsWithDevices())
        return;
    TSNBlackBerryServer& server = iPhoneSyncHandheldServer();
    server.createServerSocket();
    server.startTCPServer();
}

void TKController::startWindowsDiscoveryAndListner()
{
    noteStep(QStringLiteral("startWindowsDiscoveryAndListner"));
    if (!syncsWithDevices())
        return;
    TSNBlackBerryServer& server = iPhoneSyncHandheldServer();
    server.createWindowsServerSocketForDiscovery();
    server.startWindowsServer();
}

void TKController::startiPhoneListner()
{
    noteStep(QStringLiteral("startiPhoneListner"));
    if (!syncsWithDevices())
        return;
    TWServer::sharedServer().startiPhoneNetService();
}

void TKController::startAndroidListener()
{
    noteStep(QStringLiteral("startAndroidListener"));
    if (!syncsWithDevices())
        return;
    TWServer::sharedServer().startAndroidListener();
}

void TKController::startBBListener()
{
    noteStep(QStringLiteral("startBBListener"));
    if (!syncsWithDevices())
        return;
    // The sync server too: a failed handheld sync closed it, and nothing else opens it again.
    TSNBlackBerryServer& server = iPhoneSyncHandheldServer();
    server.createServerSocket();
    server.startTCPServer();
}

void TKController::startWINListener()
{
    noteStep(QStringLiteral("startWINListener"));
    if (!syncsWithDevices())
        return;
    iPhoneSyncHandheldServer().startWindowsServer();
}

void TKController::startAllListener()
{
    startiPhoneListner();
    startAndroidListener();
    startBBListener();
    startWINListener();
}

void TKController::startTheOtherDeviceListener()
{
    switch (TWServer::sharedServer().syncingWithDevice()) {
    case TWServer::kIPhone:
        startBBListener();
        startAndroidListener();
        startWINListener();
        break;
    case TWServer::kAndroid:
        startBBListener();
        startiPhoneListner();
        startWINListener();
        break;
    case TWServer::kBlackBerry:
        startiPhoneListner();
        startAndroidListener();
        startWINListener();
        break;
    case TWServer::kWindowsPhone:
        startiPhoneListner();
        startAndroidListener();
        startBBListener();
        break;
    default:
        break;
    }
}

void TKController::updateWifiSyncStatus()
{
    noteStep(QStringLiteral("updateWifiSyncStatus"));
    // A listener or discovery that could not bind at launch (its port was taken) gets another try.
    listenForDevicesAsChosen();
}

void TKController::stopServer()
{
    noteStep(QStringLiteral("stopServer"));
    TWServer& server = TWServer::sharedServer();
    server.stopServer();
    server.stopListeners();
    TSNBlackBerryServer::sharedServer().stopListeners();
}

void TKController::onControllerThread(std::function<void()> work)
{
    // Queued to the controller, so work still waiting when it goes is dropped with it.
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void TKController::updateSyncProgressStatus(int status)
{
    noteStep(QStringLiteral("updateSyncProgressStatus"));
    const QString text = syncStatusText(status);
    onControllerThread([this, text] { syncProgressPanel().statusLabel()->setText(text); });
}

void TKController::updateUI()
{
    noteStep(QStringLiteral("updateUI"));
    onControllerThread([this] { relodDataAfterSave(); });
}
