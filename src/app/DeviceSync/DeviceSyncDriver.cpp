// DeviceSync as the device sync servers' delegate: the progress panel of a connection, whether a sync may run
// and in which mode, the merge for the peer's kind, and the ending: success, or failure and cancel that put the
// pre-sync desktop back once the merge began. The servers call in on their session thread or on the main thread
// (SyncServerDelegate); every window is touched on the main thread.
#include "app/DeviceSync.h"
#include "app/DeviceSync/DeviceSyncState.h"

#include "app/DeviceSyncHost.h"
#include "app/StartupPreferenceKeys.h"
#include "app/TKEventLoggerWindowController.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "lock/SyncModeSetting.h"
#include "model/SettingsKeys.h"
#include "model/TKUserDefaults.h"
#include "platform/AlertPresenter.h"
#include "platform/MainThread.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "portable/DebugLogSink.h"
#include "sync/TSNBlackBerryServer.h"
#include "sync/TWServer.h"
#include "sync/TessarinDataBaseSync.h"
#include "sync/WifiSyncTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <chrono>
#include <exception>
#include <string>
#include <thread>

namespace {

// The statuses the progress panel shows.
constexpr int kDeviceSyncStarting = 0;
constexpr int kDeviceSyncReceiving = 1;
constexpr int kDeviceSyncComparing = 2;
constexpr int kDeviceSyncWritingDesktop = 3;
constexpr int kDeviceSyncWritingDevice = 4;
constexpr int kDeviceSyncFinishing = 5;
constexpr int kDeviceSyncCancelling = 6;
// The results the driver gives itself: the sync may not run (method, lock panel, refused), the merge failed.
constexpr int kDeviceSyncNotAllowed = 7;
constexpr int kDeviceSyncMergeFailed = 8;
constexpr int kDeviceSyncTwoWay = 2;
constexpr int kDeviceSyncStatusPauseMs = 1000;
// The per-user setting that marks a desktop user some device has completed a sync with.
const QString kDeviceSyncedOnce = QStringLiteral("DeviceSyncedOnce");

QString deviceSyncText(const char* text)
{
    return QCoreApplication::translate("IPhoneSync", text);
}

QString deviceSyncKindName(int kind)
{
    switch (kind) {
    case TWServer::kIPhone:
        return QStringLiteral("iPhone");
    case TWServer::kAndroid:
        return QStringLiteral("Android");
    case TWServer::kBlackBerry:
        return QStringLiteral("BlackBerry");
    case TWServer::kWindowsPhone:
        return QStringLiteral("Windows Phone");
    default:
        return QString();
    }
}

std::shared_ptr<TessarinDataBaseSync> deviceSyncController(DeviceSyncState& state)
{
    std::lock_guard lock(state.mutex);
    return state.syncController;
}

bool deviceSyncIsHandheld(int kind)
{
    return kind == TWServer::kBlackBerry || kind == TWServer::kWindowsPhone;
}

} // namespace

void DeviceSync::logDeviceSyncEvent(const QString& description)
{
    eventLog().addLogEvent(QStringLiteral("Sync"), description, QString(), QString());
}

QString DeviceSync::syncStatusText(int status)
{
    switch (status) {
    case kDeviceSyncStarting:
        return deviceSyncText("Starting Sync...");
    case kDeviceSyncReceiving:
        return deviceSyncText("Getting data from handheld");
    case kDeviceSyncComparing:
        return deviceSyncText("Comparing data with desktop");
    case kDeviceSyncWritingDesktop:
        return deviceSyncText("Writing updated data to desktop");
    case kDeviceSyncWritingDevice:
        return deviceSyncText("Writing updated data to handheld");
    case kDeviceSyncFinishing:
        return deviceSyncText("Finishing...");
    case kDeviceSyncCancelling:
        return deviceSyncText("Sync cancelling...");
    default:
        return QString();
    }
}

void DeviceSync::setSyncPauseForTesting(std::function<void(int ms)> pause)
{
    deviceSync().pause = std::move(pause);
}

void DeviceSync::pauseDeviceSync(int ms)
{
    if (deviceSync().pause)
        deviceSync().pause(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

QString DeviceSync::mSyncUserName() const
{
    std::lock_guard lock(deviceSync().mutex);
    return deviceSync().syncUserName;
}

void DeviceSync::connectionReceived()
{
    DeviceSyncState& state = deviceSync();
    {
        std::lock_guard lock(state.mutex);
        state.syncController = std::make_shared<TessarinDataBaseSync>();
    }
    state.succeeded = false;
    state.settled = false;
    state.sessionMode = -1;
    state.merged = false;
    state.refused = false;
    // Without a master password anyone on the network who knows the user name could read or replace the database.
    if (!facade().hasPasswordDB())
        state.refused = !allowUnprotectedDeviceSync();
    if (!state.isReading.exchange(true)) {
        setMSyncStaus(kDeviceSyncReceiving);
        // Queued: the server waits for this answer, and the panel runs its own modal loop. A sync that ended before
        // the panel came up leaves it down.
        onSyncThread([this] {
            if (deviceSync().isReading)
                displaySyncProgresssss();
        });
    }
}

bool DeviceSync::allowUnprotectedDeviceSync()
{
    const int kind = TWServer::sharedServer().syncingWithDevice();
    const QString address = deviceSyncIsHandheld(kind) ? TSNBlackBerryServer::sharedServer().peerAddress()
                                                       : TWServer::sharedServer().peerAddress();
    const QString question = deviceSyncText("Allow the %1 device at %2 to synchronise with this computer?")
                                 .arg(deviceSyncKindName(kind), address);
    return TKRunAlertPanel(kProductAlertTitle, question, deviceSyncText("Allow"), deviceSyncText("Refuse"))
        == kAlertDefaultReturn;
}

void DeviceSync::connectionClosed()
{
    // Queued behind any report the server posted before it, so a sync that reported success is not undone. A
    // merge that succeeded stays: the desktop holds a whole merge, and the device, which did not take it, brings its
    // changes again at its next sync. Only a merge that broke off is put back.
    onSyncThread([this] {
        if (!deviceSync().merged && rollBackDeviceSync())
            eventLog().addLogEvent(QStringLiteral("Sync"), QStringLiteral("Sync Failed"), QString(), QString());
        dismissSyncProgress();
    });
}

int DeviceSync::syncMode()
{
    // A device's first sync with the open user merges both ways whatever direction is chosen: the two sides never
    // met, so either one-way direction would replace every record of one of them.
    if (!store().getSyncObjectForKey(kDeviceSyncedOnce, facade().getDefaultUser()).toBool())
        return kDeviceSyncTwoWay;
    return SyncModeSetting::syncMode(store());
}

int DeviceSync::doSync()
{
    DeviceSyncState& state = deviceSync();
    const int method = m_host.userCloudSyncStatus();
    if (method == SyncMethod::kCloud || method == SyncMethod::kNone) {
        onMainAndWait([] {
            TKRunAlertPanel(deviceSyncText("Tessarin Dadi"),
                deviceSyncText("Your Wi-Fi Sync is disabled. Please choose Wi-Fi sync option from the preferenece to "
                               "perform Wi-Fi sync."),
                deviceSyncText("OK"));
        });
        return kDeviceSyncNotAllowed;
    }
    const int mode = syncMode();
    state.sessionMode = mode;
    if (m_host.shouldLockInfoDisplay() || state.refused)
        return kDeviceSyncNotAllowed;
    const std::shared_ptr<TessarinDataBaseSync> engine = deviceSyncController(state);
    if (!engine)
        return kDeviceSyncMergeFailed;
    setMSyncStaus(kDeviceSyncComparing);
    // The kind the server serves decides the merge: the Wi-Fi server tells the flags only in its two-way flow.
    TWServer& wifi = TWServer::sharedServer();
    const int kind = wifi.syncingWithDevice();
    const bool handheld = deviceSyncIsHandheld(kind);
    state.isBlackBerrySync = handheld;
    state.isAndroidSync = kind == TWServer::kAndroid;
    engine->setMIsBlackBerrySync(handheld);
    QString userName;
    int result = kDeviceSyncMergeFailed;
    try {
        if (handheld) {
            result = engine->syncWithBlackBerryDatabase(mode, TessarinDataBaseSync::kLatestWins, &userName);
        } else {
            engine->setMIsNewRemoteVersion(wifi.isNewRemoteVersion());
            result = kind == TWServer::kAndroid
                ? engine->syncwithAndroidDatabase(mode, TessarinDataBaseSync::kLatestWins, &userName)
                : engine->syncwithIphoneDatabase(mode, TessarinDataBaseSync::kLatestWins, &userName);
        }
    } catch (const std::exception& error) {
        WriteDebugLog(std::string("Device sync: the merge failed: ") + error.what());
        result = kDeviceSyncMergeFailed;
    }
    if (!userName.isEmpty()) {
        std::lock_guard lock(state.mutex);
        state.syncUserName = userName;
    }
    state.merged = result == 0 || (handheld && result == TessarinDataBaseSync::kSyncReplacedDesktopUser);
    if (result == TessarinDataBaseSync::kSyncPasswordCheckFailed)
        onSyncThread([this] { logDeviceSyncEvent(kSyncPasswordRefusedEvent); });
    if (!store().objectForKey(SettingsKeys::kSelectedSyncMode).isValid())
        store().setValue(kDeviceSyncTwoWay, SettingsKeys::kSelectedSyncMode);
    if (handheld) {
        // What the handheld server moves next; it sends the result text to the device itself.
        const TessarinDataBaseSync::HandheldAttachmentTransfer& transfer = engine->handheldAttachmentTransfer();
        TSNBlackBerryServer& server = TSNBlackBerryServer::sharedServer();
        server.setRequiredAttachmentInSrc(transfer.requiredAttachmentInSrc);
        server.setRequiredAttachmentInDest(transfer.requiredAttachmentInDest);
        if (!transfer.sourcePath.isEmpty())
            server.setSourcePath(transfer.sourcePath);
    }
    return result;
}

bool DeviceSync::finalizeTheSync()
{
    DeviceSyncState& state = deviceSync();
    const bool handheld = state.isBlackBerrySync;
    if (handheld)
        facade().reloadData();
    setMSyncStaus(kDeviceSyncWritingDevice);
    pauseDeviceSync(kDeviceSyncStatusPauseMs);
    const QVariant wizard = store().objectForKey(StartupKeys::kShouldRunSetupWizard);
    if (!wizard.isValid() || wizard.toBool()) {
        const QString userName = mSyncUserName();
        onSyncThread([this, userName] { m_host.deviceSyncCompleted(userName); });
    }
    setMSyncStaus(kDeviceSyncWritingDesktop);
    pauseDeviceSync(kDeviceSyncStatusPauseMs);
    setMSyncStaus(kDeviceSyncFinishing);
    pauseDeviceSync(kDeviceSyncStatusPauseMs);
    if (!handheld)
        QFile::remove(Paths::deviceWorkingFolder() + QStringLiteral("/TessarinDataBase.db"));
    return true;
}

QByteArray DeviceSync::errorString(int resultCode)
{
    return WifiSyncTexts::failureCodeText(resultCode);
}

bool DeviceSync::rollBackDeviceSync()
{
    DeviceSyncState& state = deviceSync();
    // Only a merge that began made a backup; a sync is put back once, and never after it reported success.
    if (mSyncStaus() < kDeviceSyncComparing || state.succeeded || state.settled.exchange(true))
        return false;
    const std::shared_ptr<TessarinDataBaseSync> engine = deviceSyncController(state);
    if (!engine)
        return false;
    setMSyncStaus(kDeviceSyncCancelling);
    // A session refused before its backup (a wrong password, say) changed nothing.
    if (!engine->mISBackupDone())
        WriteDebugLog("Device sync: nothing to put back; the session ended before it changed the desktop");
    else if (!engine->reStoreDatabase())
        WriteDebugLog("Device sync: the desktop database could not be put back");
    return true;
}

void DeviceSync::endFailedDeviceSync(const QString& description)
{
    eventLog().addLogEvent(QStringLiteral("Sync"), description, QString(), QString());
    rollBackDeviceSync();
    dismissSyncProgress();
    DeviceSyncState& state = deviceSync();
    std::lock_guard lock(state.mutex);
    state.syncController.reset();
}

void DeviceSync::SyncFailed()
{
    // The icon exchange reports from the session thread.
    if (!isMainThread()) {
        onSyncThread([this] { SyncFailed(); });
        return;
    }
    endFailedDeviceSync(QStringLiteral("Sync Failed"));
}

void DeviceSync::SyncHasCancelled()
{
    endFailedDeviceSync(QStringLiteral("Sync Cancelled"));
}

void DeviceSync::SyncHasSuccessfullyCompleted()
{
    DeviceSyncState& state = deviceSync();
    state.succeeded = true;
    eventLog().addLogEvent(QStringLiteral("Sync"), QStringLiteral("Sync Completed"), QString(), QString());
    // Nothing else shows the person that a one-way sync replaced every record of the desktop.
    if (state.sessionMode == 1)
        logDeviceSyncEvent(kDesktopReplacedEvent);
    const QString syncedUser = mSyncUserName();
    if (!syncedUser.isEmpty())
        store().setSyncValue(true, kDeviceSyncedOnce, syncedUser);
    dismissSyncProgress();
    {
        std::lock_guard lock(state.mutex);
        state.syncController.reset();
    }
    QDir(Paths::deviceWorkingFolder()).removeRecursively();
    if (facade().mShouldDisplaySyncResult())
        showSyncResults();
    resetSynchToDefault();
    onSyncThread([this] { m_host.relodDataAfterSave(); });
}

void DeviceSync::resetSynchToDefault()
{
    // A first sync ran two-way whatever was chosen, and leaves the chosen direction as it is.
    if (deviceSync().sessionMode == kDeviceSyncTwoWay)
        return;
    const int mode = SyncModeSetting::syncMode(store());
    if (mode != 0 && mode != 1)
        return;
    store().setValue(kDeviceSyncTwoWay, SettingsKeys::kSelectedSyncMode);
    store().synchronize();
    NotificationCenter& center =
        m_services.notificationCenter ? *m_services.notificationCenter : NotificationCenter::defaultCenter();
    center.post(SettingsKeys::kSynchCompletedNotification);
}

void DeviceSync::dismissSyncProgress()
{
    DeviceSyncState& state = deviceSync();
    setMSyncStaus(kDeviceSyncFinishing);
    state.isReading = false;
    state.settled = true;
    dismissSyncProgresssss();
    SyncModeSetting::resetSyncSetting(store());
    if (state.socketPipeIsBroken.exchange(false))
        startAllListener();
    else
        startTheOtherDeviceListener();
}

void DeviceSync::setForSyncCanelled()
{
    deviceSync().socketPipeIsBroken = true;
}

void DeviceSync::setMIsAndroidSync(bool isAndroid)
{
    deviceSync().isAndroidSync = isAndroid;
}

void DeviceSync::setMIsBlackBerrySync(bool isBlackBerry)
{
    deviceSync().isBlackBerrySync = isBlackBerry;
}

bool DeviceSync::isVirginSync()
{
    std::lock_guard lock(deviceSync().mutex);
    return deviceSync().syncController && deviceSync().syncController->isVirginSync();
}

void DeviceSync::showOlderVersionMessage()
{
    onMain([] {
        TKRunAlertPanel(deviceSyncText("Tessarin"),
            deviceSyncText(
                "In order to sync with this version, you need to update the handheld version to 6.2 or later."),
            deviceSyncText("OK"));
    });
}

void DeviceSync::showDifferentUserMessage()
{
    onMain([] {
        TKRunAlertPanel(
            deviceSyncText("Tessarin"), deviceSyncText("Please login with same user to sync."), deviceSyncText("OK"));
    });
}

QString DeviceSync::passwordGuessesRefusedText(int wrongPasswords, std::chrono::milliseconds refusal)
{
    const qint64 seconds = (refusal.count() + 999) / 1000;
    const QString duration = seconds < 120 ? deviceSyncText("%1 seconds").arg(seconds)
                                           : deviceSyncText("%1 minutes").arg((seconds + 59) / 60);
    return deviceSyncText("A device on the network sent a wrong sync password %1 times in a row. Synchronisation "
                          "with devices is refused for the next %2. If this was not you, someone on your network "
                          "may be trying to guess your password.")
        .arg(wrongPasswords)
        .arg(duration);
}

void DeviceSync::showPasswordGuessesRefused(int wrongPasswords, std::chrono::milliseconds refusal)
{
    const QString text = passwordGuessesRefusedText(wrongPasswords, refusal);
    onSyncThread([this, text] {
        eventLog().addLogEvent(QStringLiteral("Sync"), QStringLiteral("Sync Refused"), QString(), QString());
        TKRunAlertPanel(kProductAlertTitle, text, deviceSyncText("OK"));
    });
}
