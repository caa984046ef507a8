// Device synchronisation's members that start-up, quit and the sync method's change call: the Wi-Fi listeners,
// their discovery and announcement, and the handheld server's discovery responders and sync servers. What a
// synchronisation asks of the controller (the master password, the sync-password panel) is installed with the
// controller.
#include "app/TKController.h"
#include "app/TKController/DeviceSyncState.h"

#include "lock/SyncProgressPanel.h"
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
}

void TKController::awakeFromNib_iPhoneSync()
{
    noteStep(QStringLiteral("awakeFromNib_iPhoneSync"));
    deviceSync().isReading = false;
    deviceSync().socketPipeIsBroken = false;
    // The servers accept devices only with a delegate; until now they closed every connection.
    TWServer::sharedServer().setDelegate(this);
    iPhoneSyncHandheldServer().setDelegate(this);
}

void TKController::startListner()
{
    noteStep(QStringLiteral("startListner"));
    TWServer& server = TWServer::sharedServer();
    server.startListeners();
    server.startiPhoneNetService();
    server.startAndroidListener();
}

void TKController::startBlackBerryListner()
{
    noteStep(QStringLiteral("startBlackBerryListner"));
    TSNBlackBerryServer& server = iPhoneSyncHandheldServer();
    server.createServerSocket();
    server.startTCPServer();
}

void TKController::startWindowsDiscoveryAndListner()
{
    noteStep(QStringLiteral("startWindowsDiscoveryAndListner"));
    TSNBlackBerryServer& server = iPhoneSyncHandheldServer();
    server.createWindowsServerSocketForDiscovery();
    server.startWindowsServer();
}

void TKController::startiPhoneListner()
{
    noteStep(QStringLiteral("startiPhoneListner"));
    TWServer::sharedServer().startiPhoneNetService();
}

void TKController::startAndroidListener()
{
    noteStep(QStringLiteral("startAndroidListener"));
    TWServer::sharedServer().startAndroidListener();
}

void TKController::startBBListener()
{
    noteStep(QStringLiteral("startBBListener"));
    // The sync server too: a failed handheld sync closed it, and nothing else opens it again.
    TSNBlackBerryServer& server = iPhoneSyncHandheldServer();
    server.createServerSocket();
    server.startTCPServer();
}

void TKController::startWINListener()
{
    noteStep(QStringLiteral("startWINListener"));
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
    // A discovery that could not bind at launch (its port was taken) gets another try.
    TWServer& server = TWServer::sharedServer();
    server.startListeners();
    server.startAndroidListener();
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
