#pragma once

#include "sync/SyncServerDelegate.h"
#include "sync/SyncUiHooks.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class DeviceSyncHost;
class NotificationCenter;
class SessionPassword;
class SyncLockPanel;
class SyncProgressPanel;
class TKDatabaseSyncWindowController;
class TKEventLoggerWindowController;
class TKUserDefaults;
class TSNPatternViewController;
class TSNSyncResultsWindowController;
class TessarinDataBaseWrapper;
struct DeviceSyncState;

// Synchronisation with devices and between database files: the delegate of the device sync servers (the progress
// panel of a connection, the merge, its ending), what a sync asks of the application (SyncUiHooks: the master
// password, the sync lock panel, the refusal messages), the listeners' starts and stops, the results sheet, and the
// file sync sheet. One lives with the controller; it reaches the window only through its DeviceSyncHost. The servers
// call in on their session thread or on the main thread (SyncServerDelegate); every window is touched on the main
// thread.
class DeviceSync : public QObject, public SyncServerDelegate, public SyncUiHooks {
    Q_OBJECT

public:
    // What it works with; empty members take the shared instances.
    struct Services {
        TKEventLoggerWindowController* eventLog = nullptr;
        NotificationCenter* notificationCenter = nullptr;
    };

    // Installs itself as what a sync asks of the application (SyncUi); the servers get it as their delegate with
    // awakeFromNib_iPhoneSync(). The session answers the master password when asked.
    DeviceSync(DeviceSyncHost& host, const SessionPassword& session, Services services, QObject* parent = nullptr);
    ~DeviceSync() override;
    DeviceSync(const DeviceSync&) = delete;
    DeviceSync& operator=(const DeviceSync&) = delete;

    // --- Listeners (DeviceSync/IPhoneSync.cpp). They run only while the current user's sync method syncs with
    //     devices: every start below does nothing otherwise. ---
    void awakeFromNib_iPhoneSync();
    bool syncsWithDevices();
    // Starts every listener and discovery when the method syncs with devices, stops them all when it does not; run
    // at launch and whenever a user's sync method is stored.
    void listenForDevicesAsChosen();
    void startListner();
    void startBlackBerryListner();
    void startWindowsDiscoveryAndListner();
    // The starts of one kind's listeners or discovery; each leaves a running one alone.
    void startiPhoneListner();
    void startAndroidListener();
    void startBBListener();
    void startWINListener();
    // Every kind's, after a session that saw the peer go away.
    void startAllListener();
    // The kinds the last session (`TWServer::syncingWithDevice`) did not serve, after its panel closed.
    void startTheOtherDeviceListener();
    // A new sync method: a listener or discovery that is not running is started again.
    void updateWifiSyncStatus();
    void stopServer();
    // Installs itself as what a device synchronisation asks of the application; the destructor uninstalls it.
    void installSyncUiHooks();
    void uninstallSyncUiHooks();

    // --- The progress panel (DeviceSync/IPhoneSync.cpp, SyncPasswordPanel.cpp); any thread, the work runs on the
    //     main thread ---
    void updateSyncProgressStatus(int status);
    void updateUI();
    // The progress panel's text for a sync status; empty for an unknown one.
    static QString syncStatusText(int status);
    void displaySyncProgresssss();
    void dismissSyncProgresssss();
    int mSyncStaus() const { return m_syncStatus.load(); }
    void setMSyncStaus(int status) { m_syncStatus.store(status); }

    // --- SyncUiHooks (DeviceSync/SyncPasswordPanel.cpp): the master password the session holds, and the sync lock
    //     panel, from any thread: it answers the stop response after OK (the password is then in the facade's
    //     sync-password slot) or the abort response after Quit. ---
    QString mPassword() const override;
    int showSyncPasswordPanelForNewUser() override;
    void syncLockPanelOK();
    void syncLockPanelQuit();
    void syncLockPanelPattern();
    SyncLockPanel& syncLockPanel();
    SyncProgressPanel& syncProgressPanel();

    // --- The device sync servers' delegate (DeviceSync/DeviceSyncDriver.cpp, DeviceSyncFiles.cpp). The threads
    //     are those SyncServerDelegate names. ---
    void connectionReceived() override;
    void connectionClosed() override;
    int syncMode() override;
    int doSync() override;
    bool finalizeTheSync() override;
    bool backupDocument() override { return true; }
    QByteArray errorString(int resultCode) override;
    void SyncFailed() override;
    void SyncHasCancelled() override;
    void SyncHasSuccessfullyCompleted() override;
    QString getPathToStoreiPhoneDocs() override;
    bool cleanUpiPhonesDBDirectory() override;
    QString getPathToStoreiPhoneAttachments() override;
    QStringList getFileNamesToSend() override;
    QStringList getandroidFileNamesToSend(bool databaseOnly) override;
    QString pathToiPhoneIcons() override;
    void removeDesktopCustomIcons() override;
    QStringList customIconsToiPhone() override;
    QStringList customIconsForSync() override;
    bool isVirginSync() override;
    void setHint(const QString& hint) override;
    void setMIsAndroidSync(bool isAndroid) override;
    void setMIsBlackBerrySync(bool isBlackBerry) override;
    void setForSyncCanelled() override;
    // Also what the merge engine asks for (SyncUiHooks): shown on the main thread, not waited for.
    void showOlderVersionMessage() override;
    void showDifferentUserMessage() override;
    void showPasswordGuessesRefused(int wrongPasswords, std::chrono::milliseconds refusal) override;
    // What that tells the person.
    static QString passwordGuessesRefusedText(int wrongPasswords, std::chrono::milliseconds refusal);
    // The event log's "Sync" lines of what no alert or sheet tells: the desktop refused a device's sync password,
    // and a "Device overrides Desktop" sync replaced the desktop's records with the device's.
    static inline const QString kSyncPasswordRefusedEvent =
        QStringLiteral("Sync Refused: the device's sync password does not match the master password");
    static inline const QString kDesktopReplacedEvent =
        QStringLiteral("Device overrides Desktop: the desktop's records were replaced with the device's");
    // Main thread: one "Sync" line of the event log.
    void logDeviceSyncEvent(const QString& description);
    // Main thread: closes the progress panel, defaults the sync mode and restarts the listeners.
    void dismissSyncProgress();
    // After a one-way sync the mode goes back to two-way.
    void resetSynchToDefault();
    // The desktop user the device maps to, once a merge named it.
    QString mSyncUserName() const;
    // Tests: the pauses that keep each status text on screen (none: a real sleep on the session thread).
    void setSyncPauseForTesting(std::function<void(int ms)> pause);
    // The results sheet of a two-way sync while it is shown (DeviceSync/SyncResults.cpp; tests, screenshots).
    TSNSyncResultsWindowController* syncResultsSheet() const;

    // --- File-to-file synchronisation (DeviceSync/DatabaseSync.cpp): the files marked for start-up (true) or quit
    //     (false) run while the sheet shows; File Sync… opens the sheet, Sync opens it and starts its Sync Now. The
    //     sheet is made on first use and lives as long as this object. ---
    void runDatabaseSync(bool atStartup);
    void displayDatabaseSyncPanel();
    void syncDatabaseFiles();
    TKDatabaseSyncWindowController& sharedDatabaseSyncController();

private:
    class GridVerifier;

    TKUserDefaults& store() const;
    TessarinDataBaseWrapper& facade() const;
    TKEventLoggerWindowController& eventLog() const;
    DeviceSyncState& deviceSync() const { return *m_state; }
    // Runs the work on the main thread later, unless this object has gone by then.
    void onSyncThread(std::function<void()> work);
    // The sync's ending that the merge began and did not finish: the pre-sync state comes back (once per sync);
    // whether it did.
    bool rollBackDeviceSync();
    // SyncFailed and SyncHasCancelled: logged, rolled back, the panel closed.
    void endFailedDeviceSync(const QString& description);
    void showSyncResults();
    // The peer's address and kind for the connection question; whether a person allowed the sync.
    bool allowUnprotectedDeviceSync();
    void pauseDeviceSync(int ms);

    DeviceSyncHost& m_host;
    const SessionPassword& m_session;
    Services m_services;
    std::atomic<int> m_syncStatus{0};
    std::unique_ptr<DeviceSyncState> m_state;
    QPointer<TSNSyncResultsWindowController> m_syncResultsSheet;
    std::unique_ptr<TKDatabaseSyncWindowController> m_databaseSyncController;
    std::unique_ptr<GridVerifier> m_syncVerifier;
    std::unique_ptr<SyncLockPanel> m_syncLock;
    std::unique_ptr<SyncProgressPanel> m_syncProgress;
    TSNPatternViewController* m_syncGrid = nullptr; // a child of this object
};
