// Device synchronisation's members that start-up, quit and the sync method's change call: the Wi-Fi listeners,
// their discovery and announcement, and the handheld server's discovery responders and sync servers. What a
// synchronisation asks of the application (the master password, the sync-password panel) is installed with the
// object.
#include "app/DeviceSync.h"
#include "app/DeviceSync/DeviceSyncState.h"

#include "app/DeviceSyncHost.h"
#include "app/TKEventLoggerWindowController.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "lock/SyncProgressPanel.h"
#include "model/SettingsKeys.h"
#include "model/TKUserDefaults.h"
#include "platform/MainThread.h"
#include "platform/QuitState.h"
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

TKUserDefaults& DeviceSync::store() const
{
    return TKUserDefaults::standardUserDefaults();
}

TessarinDataBaseWrapper& DeviceSync::facade() const
{
    return TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
}

TKEventLoggerWindowController& DeviceSync::eventLog() const
{
    return m_services.eventLog ? *m_services.eventLog
                               : TKEventLoggerWindowController::sharedEventLoggerWindowController();
}

void DeviceSync::installSyncUiHooks()
{
    SyncUi::install(this);
}

void DeviceSync::uninstallSyncUiHooks()
{
    // Only its own installation: a later one (tests make several) may have replaced it.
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

void DeviceSync::awakeFromNib_iPhoneSync()
{
    m_host.noteStep(QStringLiteral("awakeFromNib_iPhoneSync"));
    deviceSync().isReading = false;
    deviceSync().socketPipeIsBroken = false;
    // The servers accept devices only with a delegate; until now they closed every connection.
    TWServer::sharedServer().setDelegate(this);
    iPhoneSyncHandheldServer().setDelegate(this);
    // Whatever stores a method (the settings, the set-up window, the service's answer), the listeners follow it.
    store().setSyncValueObserver(this, [this](const QString& key, const QString&) {
        // Once the quit has begun a method stored late (a late answer of the service) opens no listener.
        if (key == SettingsKeys::kSyncMethod) {
            onSyncThread([this] {
                if (!QuitState::hasBegun())
                    listenForDevicesAsChosen();
            });
        }
    });
}

bool DeviceSync::syncsWithDevices()
{
    return SyncMethod::syncsWithDevices(m_host.userCloudSyncStatus());
}

void DeviceSync::listenForDevicesAsChosen()
{
    m_host.noteStep(QStringLiteral("listenForDevicesAsChosen"));
    if (syncsWithDevices()) {
        startListner();
        startBlackBerryListner();
        startWindowsDiscoveryAndListner();
        return;
    }
    TWServer::sharedServer().stopListeners();
    TSNBlackBerryServer::sharedServer().stopListeners();
}

void DeviceSync::startListner()
{
    m_host.noteStep(QStringLiteral("startListner"));
    if (!syncsWithDevices())
        return;
    TWServer& server = TWServer::sharedServer();
    server.startListeners();
    server.startiPhoneNetService();
    server.startAndroidListener();
}

void DeviceSync::startBlackBerryListner()
{
    m_host.noteStep(QStringLiteral("startBlackBerryListner"));
    if (!syncsWithDevices())
        return;
    TSNBlackBerryServer& server = iPhoneSyncHandheldServer();
    server.createServerSocket();
    server.startTCPServer();
}

void DeviceSync::startWindowsDiscoveryAndListner()
{
    m_host.noteStep(QStringLiteral("startWindowsDiscoveryAndListner"));
    if (!syncsWithDevices())
        return;
    TSNBlackBerryServer& server = iPhoneSyncHandheldServer();
    server.createWindowsServerSocketForDiscovery();
    server.startWindowsServer();
}

void DeviceSync::startiPhoneListner()
{
    m_host.noteStep(QStringLiteral("startiPhoneListner"));
    if (!syncsWithDevices())
        return;
    TWServer::sharedServer().startiPhoneNetService();
}

void DeviceSync::startAndroidListener()
{
    m_host.noteStep(QStringLiteral("startAndroidListener"));
    if (!syncsWithDevices())
        return;
    TWServer::sharedServer().startAndroidListener();
}

void DeviceSync::startBBListener()
{
    m_host.noteStep(QStringLiteral("startBBListener"));
    if (!syncsWithDevices())
        return;
    // The sync server too: a failed handheld sync closed it, and nothing else opens it again.
    TSNBlackBerryServer& server = iPhoneSyncHandheldServer();
    server.createServerSocket();
    server.startTCPServer();
}

void DeviceSync::startWINListener()
{
    m_host.noteStep(QStringLiteral("startWINListener"));
    if (!syncsWithDevices())
        return;
    iPhoneSyncHandheldServer().startWindowsServer();
}

void DeviceSync::startAllListener()
{
    startiPhoneListner();
    startAndroidListener();
    startBBListener();
    startWINListener();
}

void DeviceSync::startTheOtherDeviceListener()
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

void DeviceSync::updateWifiSyncStatus()
{
    m_host.noteStep(QStringLiteral("updateWifiSyncStatus"));
    // A listener or discovery that could not bind at launch (its port was taken) gets another try.
    listenForDevicesAsChosen();
}

void DeviceSync::stopServer()
{
    m_host.noteStep(QStringLiteral("stopServer"));
    TWServer& server = TWServer::sharedServer();
    server.stopServer();
    server.stopListeners();
    TSNBlackBerryServer::sharedServer().stopListeners();
}

void DeviceSync::onSyncThread(std::function<void()> work)
{
    // Queued to this object, so work still waiting when it goes is dropped with it.
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void DeviceSync::updateSyncProgressStatus(int status)
{
    m_host.noteStep(QStringLiteral("updateSyncProgressStatus"));
    const QString text = syncStatusText(status);
    onSyncThread([this, text] { syncProgressPanel().statusLabel()->setText(text); });
}

void DeviceSync::updateUI()
{
    m_host.noteStep(QStringLiteral("updateUI"));
    onSyncThread([this] { m_host.relodDataAfterSave(); });
}
