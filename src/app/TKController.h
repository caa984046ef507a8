#pragma once

#include "facade/ShellHooks.h"
#include "lock/LockPanelTabView.h"
#include "lock/PatternDelegates.h"

#include <QObject>
#include <QPointer>
#include <QSplitter>
#include <QString>
#include <QVariant>

#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class DebugLogWriter;
class LockPanel;
class MainWindow;
class NotificationCenter;
class Pasteboard;
class QWidget;
class StartupWizardWindow;
class SystemEvents;
class TKEventLoggerWindowController;
class TKUserDefaults;
class TessarinDataBaseWrapper;

namespace MasterPasswordStep {
struct State;
}

// The application controller: starts the application in a fixed order, runs the work of the first turns after
// start-up, answers the application's and the system's events and ends the application. One instance exists; it
// lives until the process ends. Other subsystems reach the interface through it.
//
// Its members are split by concern over files: the class itself (TKController.cpp: state, start-up, resigning
// active), quitting and system events (TKController/Termination.cpp), the first-run set-up window
// (TKController/StartupWizard.cpp), the lock panel's flow (TKController/LockPanel.cpp), and the members of subsystems
// not built yet, whose bodies do nothing visible until their issues fill them: TKController/CloudSync.cpp,
// IPhoneSync.cpp and StartupStubs.cpp (main window, start-up prompts, clipboard watch, editors, import and export,
// update check).
//
// Every quit goes through terminate(): it runs the quit's work once and then leaves every event loop. Start-up runs
// as a list of steps that stops as soon as the controller is terminating, so a quit from inside it (the lock
// panel's Quit, power-off) runs no later step. Main thread only, except the ControllerHook members.
class TKController : public QObject, public ControllerHook, public PatternVerifier {
    Q_OBJECT

public:
    // What the controller works on; empty members take the shared instances.
    struct Services {
        DebugLogWriter* debugLog = nullptr;
        TKEventLoggerWindowController* eventLog = nullptr;
        NotificationCenter* notificationCenter = nullptr;
        // The last step of a quit; by default QCoreApplication::exit, which ends every running event loop.
        std::function<void(int status)> leaveProcess;
    };

    static inline const QString kWillTerminateNotification = QStringLiteral("NSApplicationWillTerminateNotification");
    static inline const QString kWillPowerOffNotification = QStringLiteral("NSWorkspaceWillPowerOffNotification");

    // init: sets the state, installs itself as the facade's controller and registers its observers.
    TKController();
    explicit TKController(Services services);
    ~TKController() override;

    // Creates the main window, runs awakeFromNib and schedules the launch for the first turn of the event loop.
    void launch();

    // --- The state other parts rely on ---
    bool mAppDidFinishLaunching() const { return m_appDidFinishLaunching; }
    bool mSaveBackUpIsDone() const { return m_saveBackUpIsDone; }
    bool mShouldTerminateImmediately() const { return m_shouldTerminateImmediately; }
    // The cloud sign-in sets both when the account is blocked, so the quit does none of its work.
    void setMSaveBackUpIsDone(bool flag) { m_saveBackUpIsDone = flag; }
    void setMShouldTerminateImmediately(bool flag) { m_shouldTerminateImmediately = flag; }
    bool mNeedToDoSynchOnExit() const { return m_needToDoSynchOnExit; }
    bool mShouldCreateDatabase() const { return m_shouldCreateDatabase; }
    bool upgradeNeeded() const { return m_upgradeNeeded; }
    std::int32_t mLastPasteBoardChangeCount() const { return m_lastPasteBoardChangeCount; }
    bool shouldLockInfoDisplay() const { return m_shouldLockInfoDisplay; }
    void setShouldLockInfoDisplay(bool flag) { m_shouldLockInfoDisplay = flag; }
    bool isSortInAsscendingOrder() const { return m_sortAscending; }
    void setIsSortInAsscendingOrder(bool flag) { m_sortAscending = flag; }
    QString mimportFileName() const { return m_importFileName; }
    void setMimportFileName(const QString& path) { m_importFileName = path; }
    QVariantList mAENewItemDetails() const { return m_aeNewItemDetails; }
    void setMAENewItemDetails(const QVariantList& details) { m_aeNewItemDetails = details; }
    void setVisibleWindow(int window) { m_visibleWindow.store(window); }
    bool isTerminating() const { return m_terminating; }
    MainWindow* mainWindow() const { return m_mainWindow; }
    // Windows the controller is delegate of; mLockPanel is the lock panel (closing it quits).
    void setLockPanel(QWidget* panel);
    void becomeWindowDelegate(QWidget* window);
    // The smart-type split view whose lower pane keeps its least height (attached by the main window).
    void setSmartTypeSplitView(QSplitter* splitter) { m_smartTypeSplitView = splitter; }

    // --- ControllerHook (any thread; answers at once) ---
    int visibleWindow() override { return m_visibleWindow.load(); }
    void setMPassword(const QString& password) override;
    QString mPassword() const;

    // --- Start-up ---
    void awakeFromNib();
    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    // The stored state that chooses the master-password step, and the step itself (step 11).
    MasterPasswordStep::State masterPasswordState();
    void runMasterPasswordStep();
    void doOtherUnfinshedTasksAftreLaunch();
    void applicationWillResignActive();
    void applicationDidResignActive();

    // --- First-run set-up window (TKController/StartupWizard.cpp) ---
    void runStartupWizardSyncMethodPage();
    void runStartupWizardFinalPage();
    // The sync-method page's decision: false (the page stays) without a choice, or for cloud synchronisation
    // without a connection; otherwise stores the choice and answers true.
    bool acceptSyncMethod(int method);
    // The final page's button.
    void finishStartupWizard();
    // The window (made on first use); screenshots and tests.
    StartupWizardWindow& startupWizardWindow();

    // --- Quitting and system events (TKController/Termination.cpp) ---
    // Quits: the quit's work once, then every event loop is left. Further calls do nothing.
    void terminate();
    void quitApp() { terminate(); }
    void applicationShouldTerminate();
    void clearAppOnExit();
    void applicationWillTerminate();
    bool applicationShouldTerminateAfterLastWindowClosed();
    void windowWillClose(QWidget* window);
    void systmWillPowerOff(const QString& notificationName);
    void systmeWillGoSleep();
    void systmeDidWakeUp();
    void windowDidResize(bool withNotification);

    // --- Members of other subsystems; each names what it stands for and does nothing visible yet ---
    // Tests follow the calls: every such member reports its name here.
    void setStepObserver(std::function<void(const QString&)> observer) { m_stepObserver = std::move(observer); }

    // Update check.
    virtual void checkForUpdateWithForceAlert(bool force);
    // Start-up prompts and migrations.
    virtual void showUserSelectionOrLoginScreen();
    virtual void moveAllUsersDataToNewPath();
    virtual bool checkForOldDBFile();
    virtual void performOldDBUpgrade();
    virtual void setupResentSearchHistory();
    virtual void showTipoftheDay();
    virtual void showExpiredReminders();
    virtual void checkForAutoBackup();
    virtual void showRecordsReceivedAlert();
    // --- Lock panel, unlocking and auto-lock (TKController/LockPanel.cpp) ---
    // Makes the lock panel with its pattern grids (once) and fills its user pop-up with the default user.
    virtual void createLockPanelTabView();
    virtual void initializePasswordPanel();
    // Start-up: runs the panel, then unlocks the database with the verified password and fills the window; quits
    // when the panel is quit.
    virtual void performInitialPasswordCheck();
    // Runs the panel modally for the user; false when it was quit.
    virtual bool showLockPanel(const QString& userName);
    // Locks the running application (lock command, auto-lock).
    void displayLockPanel();
    void lockPanelOK();
    void verifyPatternLockPassword(const QString& pattern, TSNPatternViewController& sender) override;
    void loginOrUnlockWithPassword(const QString& password);
    void correctPasswordEntered(const QString& password);
    void wrongPasswordEntered();
    // Shows the pattern grid (true) or the keyboard half.
    void lockPanelPattern(bool pattern);
    void lockPanelQuit();
    void popupUserChange();
    void lockPanelHint();
    void emailHint();
    void setTouchIDButton();
    void touchIDTapped();
    // An informational alert "Tessarin Dadi" with the text, on the main thread.
    void showAlertOnMainThread(const QString& text);
    // Run on every resignation: replaces the pending auto-lock by one M minutes from now (when there is a master
    // password and auto-lock is on with M > 0).
    virtual void addUpdatedAutoLockDetails();
    void invalidateAutoLockTask();
    bool hasPendingAutoLock() const;
    // Master password set-up at start-up for a database without one; answers whether one was set.
    virtual bool forcedToSetPasswordForUser(const QString& user);
    // The panel (made on first use) and the failure count of the user shown; tests and screenshots.
    LockPanel& lockPanel();
    std::int32_t mNumberOfAttempts() const { return m_numberOfAttempts; }
    // Master password.
    virtual void passwordCheckForFirstRun();
    // Main window, filters, menus and toolbar.
    virtual void validateUIControls();
    virtual void registerRecordDragTypes();
    virtual void setupToolbarForWindow();
    virtual void initAboutBoxsetting();
    virtual void initTypesUIControl();
    virtual void initCategoryUIControl();
    virtual void setIconToMenuItems();
    virtual void createItemContextualMenu();
    virtual void initTableColumnSorting();
    virtual void applySavedFilters();
    virtual void restoreSplitViewLayouts();
    virtual void saveSplitViewLayouts();
    // "Tessarin selected display Mode", "Mask / Unmask Key" and "ShowInfoMode" from their controls.
    virtual void saveViewSelectorState();
    virtual void selectViewMode(int mode);
    virtual void reloadLeftPaneAndSelectFirstRow();
    virtual void correctTabNextKeyViews();
    virtual void refreshButtonTittles();
    virtual void focusSearchField();
    virtual void reloadRecordTable();
    virtual void updateTables();
    virtual void saveTableColumnWidthToPreference();
    virtual void awakeFromNib_TableView();
    virtual void setSearchFieldText(const QString& text);
    virtual void setRecentSearches(const QVariantList& searches);
    virtual QVariantList recentSearches();
    virtual void refreshDetailView();
    virtual void fontChanged();
    virtual void optionsDidChange();
    virtual void popupType(const QVariant& popUp);
    virtual void addExtractAttachmentMenu(const QVariant& object);
    virtual void catgoiesUpdated();
    // Clipboard watch and clearing.
    virtual void checkClipBoard();
    virtual void clearClipBoard();
    // Device synchronisation (TKController/IPhoneSync.cpp).
    virtual void awakeFromNib_iPhoneSync();
    virtual void startListner();
    virtual void startBlackBerryListner();
    virtual void startWindowsDiscoveryAndListner();
    virtual void stopServer();
    virtual void runDatabaseSync(bool atStartup);
    // Cloud synchronisation (TKController/CloudSync.cpp): answers as for a local-only installation.
    virtual QString selectedUserTitleInLoackPanel();
    virtual void saveUserCloudSyncStatusForEmailId(const QString& user);
    virtual bool doesUserExistOnCloudServer();
    virtual bool doesPasswordChangedOnTheCloudServer();
    virtual void showInitialSetPasswordForCloudServer();
    virtual void showInitialCloudSyncChangePassword(int reason);
    virtual int userCloudSyncStatus();
    bool shouldDisplayHideButton();
    virtual void hideSyncButton(bool hide);
    void resetInitialChangePwdFlag();
    virtual void cancelAllOperations();
    virtual void syncAllrecordsWithCloud();
    virtual void saveAppDetail();
    virtual void performSyncingWithCloudServer();
    virtual void authenticateUser();
    virtual bool registerUserInServerForSyncMode2and3WithSyncMethod(
        int method, const QString& user, const QString& password);
    virtual int forgotPasswordMailHint() { return INT_MAX; }
    virtual int lockAccount() { return INT_MAX; }
    // The cloud calls of unlocking: the stored account status (3 blocked, 7 to be registered), the sign-in check,
    // the upgrade of an older installation's account and the refreshes after the panel.
    virtual int savedCloudAccountStatus() { return 0; }
    virtual bool canLoginWithUserName(const QString& user, const QString& password);
    virtual void saveUserSynchronouslyWithUsername(const QString& user, const QString& password);
    virtual void updateSyncMethodOnServer(int method, const QString& user, const QString& password);
    virtual void upgradeExistingUser();
    virtual void userCloudStatus(bool showAlerts);
    virtual void ChangeTheSyncUI_IfCompleted();
    virtual void syncStatusChanged();
    virtual void SyncIsInProgress();
    virtual void userPasswordChanged();
    virtual void upgradeSetiingForCloudServices(int method);
    // Editors, import and export.
    virtual void clearTmpFiles();
    virtual void importFile(const QString& path);
    virtual void openNewDialogWithDict(const QVariantList& details);
    virtual void doBackup();

protected:
    void noteStep(const QString& name) const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    TKUserDefaults& store() const;
    TessarinDataBaseWrapper& facade() const;
    DebugLogWriter& debugLog() const;
    TKEventLoggerWindowController& eventLog() const;

private:
    void registerObservers();
    // Step 10 in its two forms, and one row of step 10.B.
    void prepareAfterUpgrade(bool& userExists, bool& passwordChanged);
    void prepareEveryStart(bool olderEdition, bool& userExists, bool& passwordChanged);
    void markUpgradeFromSyncMethodlessDatabase();
    void centreMainWindow();
    // Schedules a call on the shared scheduler, cancelled should the controller end first.
    void schedule(std::int64_t delayMs, std::function<void()> call, bool repeating = false);
    // Runs the steps in order until one of them quits.
    void runSteps(const std::vector<std::function<void()>>& steps);

    Services m_services;
    std::function<void(const QString&)> m_stepObserver;
    MainWindow* m_mainWindow = nullptr;
    StartupWizardWindow* m_startupWizard = nullptr;
    QPointer<QWidget> m_lockPanel;
    QPointer<QSplitter> m_smartTypeSplitView;

    bool m_appDidFinishLaunching = false;
    bool m_saveBackUpIsDone = true;
    bool m_shouldTerminateImmediately = false;
    bool m_needToDoSynchOnExit = false;
    bool m_shouldCreateDatabase = false;
    bool m_upgradeNeeded = false;
    bool m_shouldLockInfoDisplay = false;
    bool m_sortAscending = true;
    bool m_terminating = false;
    bool m_isAppUpgraded = false;
    bool m_olderEditionUsersImported = false;
    bool m_userExists = false;
    bool m_passwordChanged = false;
    std::int32_t m_lastPasteBoardChangeCount = 0;
    std::vector<std::uint64_t> m_scheduledCalls;
    QString m_importFileName;
    QVariantList m_aeNewItemDetails;
    std::atomic<int> m_visibleWindow{ShellHooks::kVisibleWindowNone};
    mutable std::mutex m_passwordLock;
    QString m_password;

    // Lock panel, unlocking and auto-lock.
    void lockAfterTenthFailure();
    void startWaitCountdown(int seconds);
    void stopWaitCountdown();
    // Unlocks the open database with the password the panel verified; false (after telling the person) when it
    // cannot be read with it.
    bool unlockDatabaseAfterPanel();
    LockPanel* m_lockPanelWindow = nullptr;
    LockPanelPatternGrids m_patternGrids;
    std::int32_t m_numberOfAttempts = 0;
    std::uint64_t m_attemptTimer = 0;
    std::uint64_t m_newAutoBlock = 0;
    int m_waitSecondsLeft = 0;
    bool m_didAskHint = false;
};
