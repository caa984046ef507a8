#include "app/TKController.h"

#include "app/CloudPanelsState.h"
#include "cloud/CloudSession.h"

#include "app/DeviceSync.h"
#include "app/MainWindow.h"
#include "app/MasterPasswordStep.h"
#include "app/RecordBrowser/ListViewTableModel.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "app/RecordDetailsPane.h"
#include "app/StartupPreferenceKeys.h"
#include "app/StartupPromptPanels.h"
#include "app/StartupWizardWindow.h"
#include "app/TKDatabaseSyncWindowController.h"
#include "app/TKEventLoggerWindowController.h"
#include "cloud/TSNRequestManager.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "lock/LockPanel.h"
#include "model/ApplicationSettings.h"
#include "model/DebugLogWriter.h"
#include "model/SettingsKeys.h"
#include "model/TKUserDefaults.h"
#include "platform/AlertPresenter.h"
#include "platform/CloudSettings.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/SystemEvents.h"
#include "widgets/Pasteboard.h"
#include "widgets/STToast.h"
#include "widgets/WindowPlacement.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>

#include <utility>

using namespace StartupKeys;

namespace {

// A stored boolean; absent reads as NO.
bool storedFlag(const TKUserDefaults& store, const QString& key)
{
    return store.objectForKey(key).toBool();
}

std::optional<bool> storedOptionalFlag(const TKUserDefaults& store, const QString& key)
{
    const QVariant value = store.objectForKey(key);
    if (!value.isValid())
        return std::nullopt;
    return value.toBool();
}

} // namespace

TKController::TKController()
    : TKController(Services())
{
}

TKController::TKController(Services services)
    : m_services(std::move(services))
{
    if (!m_services.leaveProcess)
        m_services.leaveProcess = [](int status) { QCoreApplication::exit(status); };
    SettingsScreenHooks::setController(this);
    SettingsScreenHooks::setSyncNavigation(this);
    installSettingsScreen();
    installTypesScreen();
    installCategoriesScreen();
    installOptionsWindow();
    DeviceSync::Services syncServices;
    syncServices.eventLog = m_services.eventLog;
    syncServices.notificationCenter = m_services.notificationCenter;
    m_deviceSync = std::make_unique<DeviceSync>(m_deviceSyncSide, m_lockFlow->session(), syncServices);
    m_cloudAccount = CloudAccount::make(*m_cloudAccountHost, m_lockFlow->session());
    connectCloudAccount();
    m_cloudAccount->installSyncMethodChange();
    registerObservers();
    connect(m_browser, &RecordBrowser::stepTaken, this, [this](const QString& name) { noteStep(name); });
    connect(m_browser, &RecordBrowser::listChanged, this, [this] { reloadRecordTable(); });
    connect(m_browser, &RecordBrowser::searchPerformed, this, [this] {
        reloadRecordViews();
        validateUIControls();
    });
    // The pane empties itself, rows and all, unless a record is under edit there: its rows, and a panel one of them
    // opened, stay through every reload of the empty list (each cloud download makes one).
    connect(m_browser, &RecordBrowser::listShowsNothing, this, [this] {
        if (m_recordDetailsPane != nullptr)
            m_recordDetailsPane->setRecordDictionary(QVariantMap(), -1);
    });
    connect(m_browser, &RecordBrowser::typeChosen, this, [this] {
        showBrowserTypeInToolbar();
        listViewColumnsVisiblityChanged();
        if (m_listViewModel != nullptr)
            m_listViewModel->reloadFieldTitles();
        reloadTypesScreen();
    });
    // Every quit goes through terminate(), and only a person or the session asks for one: the start-up's dialogs
    // close while no other window is shown yet, so "the last window closed" must never end the application.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setQuitOnLastWindowClosed(false);
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationInactive) {
                applicationWillResignActive();
                applicationDidResignActive();
            }
        });
    }
}

TKController::~TKController()
{
    // Ended already by terminate() or the owner (endBackgroundWork); this only guards what is left of the controller.
    m_cloudAccount->endCloudSyncWork();
    SettingsScreenHooks::setController(nullptr);
    SettingsScreenHooks::setSyncNavigation(nullptr);
    removeOptionsWindow();
    m_cloudAccount->uninstallSyncMethodChange();
    m_deviceSync.reset();
    for (const Scheduler::CallId id : m_scheduledCalls)
        Scheduler::instance().cancel(id);
    Scheduler::instance().cancel(m_clearClipBoardTimer);
    // Let go of the main window before it goes: its search field ends its editing while it is destroyed, and what
    // that reaches must find no half-destroyed window.
    delete std::exchange(m_mainWindow, nullptr);
    delete m_startupWizard;
    delete m_legacyPanel;
    delete m_tipPanel;
}

void TKController::registerObservers()
{
    NotificationCenter& center =
        m_services.notificationCenter ? *m_services.notificationCenter : NotificationCenter::defaultCenter();
    SystemEvents& system = SystemEvents::shared();
    center.observe(SettingsKeys::kFontChangedNotification, this, [this](const QVariant&) { fontChanged(); });
    connect(&system, &SystemEvents::willSleep, this, &TKController::systmeWillGoSleep);
    connect(&system, &SystemEvents::didWake, this, &TKController::systmeDidWakeUp);
    center.observe(kWillTerminateNotification, this, [this](const QVariant&) { applicationWillTerminate(); });
    center.observe(
        SettingsKeys::kTessarinPreferenceChangedNotification, this, [this](const QVariant&) { optionsDidChange(); });
    center.observe(QStringLiteral("NSPopUpButtonWillPopUpNotification"), this,
        [this](const QVariant& popUp) { popupType(popUp); });
    // Files and the add-record request of another launch arrive through the single instance (main()).
    center.observe(QStringLiteral("AddExtractAttachmentMenu"), this,
        [this](const QVariant& object) { addExtractAttachmentMenu(object); });
    connect(&system, &SystemEvents::willPowerOff, this, [this] { systmWillPowerOff(kWillPowerOffNotification); });
    center.observe(QStringLiteral("kCloudSyncStatusChanges"), this,
        [this](const QVariant& info) { m_cloudAccount->syncStatusChanged(info.toMap()); });
    center.observe(QStringLiteral("TSNCloundSyncInProgress"), this,
        [this](const QVariant&) { m_cloudAccount->SyncIsInProgress(); });
    center.observe(QStringLiteral("CategoriesDidUpdated"), this, [this](const QVariant&) { catgoiesUpdated(); });
    center.observe(QStringLiteral("TSNPasswordChanged"), this,
        [this](const QVariant& info) { m_cloudAccount->userPasswordChanged(info.toMap()); });
}

void TKController::launch()
{
    awakeFromNib();
    // The launch runs once the event loop runs, so the modal windows of start-up nest inside it.
    QTimer::singleShot(0, this, [this] {
        applicationWillFinishLaunching();
        if (!m_terminating)
            applicationDidFinishLaunching();
    });
}

void TKController::performInitialPasswordCheck()
{
    m_lockFlow->performInitialPasswordCheck();
}

void TKController::passwordCheckForFirstRun()
{
    m_lockFlow->passwordCheckForFirstRun();
}

void TKController::noteStep(const QString& name) const
{
    if (m_stepObserver)
        m_stepObserver(name);
}

TKUserDefaults& TKController::store() const
{
    return TKUserDefaults::standardUserDefaults();
}

TessarinDataBaseWrapper& TKController::facade() const
{
    return TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
}

DebugLogWriter& TKController::debugLog() const
{
    return m_services.debugLog ? *m_services.debugLog : DebugLogWriter::sharedWriter();
}

TKEventLoggerWindowController& TKController::eventLog() const
{
    return m_services.eventLog ? *m_services.eventLog
                               : TKEventLoggerWindowController::sharedEventLoggerWindowController();
}

void TKController::awakeFromNib()
{
    if (m_mainWindow == nullptr) {
        m_mainWindow = new MainWindow();
        STToast::setAnchorWindow(m_mainWindow);
        m_browser->setFilterBar(m_mainWindow);
        m_browser->setRecordViews(m_mainWindow);
        m_browser->setListMayShow([this] { return !m_shouldLockInfoDisplay && m_shouldCreateDatabase; });
    }
    installRecordDetailsView();
    m_deviceSync->awakeFromNib_iPhoneSync();
    awakeFromNib_TableView();
    m_browser->setSortAscending(true);
}

void TKController::applicationWillFinishLaunching()
{
    validateUIControls();
    // The first use of the facade loads the users and opens the current user's database.
    FacadeResult code = FacadeResult::Success;
    const QString searchText = facade().selectedSearchText(&code);
    if (!searchText.isEmpty())
        setSearchFieldText(searchText);
}

void TKController::onControllerThread(std::function<void()> work)
{
    // Queued to the controller, so work still waiting when it goes is dropped with it.
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void TKController::schedule(std::int64_t delayMs, std::function<void()> call, bool repeating)
{
    Scheduler& scheduler = Scheduler::instance();
    m_scheduledCalls.push_back(
        repeating ? scheduler.callRepeating(delayMs, std::move(call)) : scheduler.callAfter(delayMs, std::move(call)));
}

void TKController::runSteps(const std::vector<std::function<void()>>& steps)
{
    for (const auto& step : steps) {
        if (m_terminating)
            return;
        step();
    }
}

void TKController::applicationDidFinishLaunching()
{
    // Each phase, as each step within it, runs only while no step before it has begun a quit.
    runSteps({
        [this] { launchBeforeMasterPassword(); },
        [this] { runMasterPasswordStep(); },
        [this] { startSyncAfterMasterPassword(); },
        [this] { buildMainWindowControls(); },
        [this] { showMainWindowAndHeldWork(); },
        [this] { settleMainWindowAfterShown(); },
        [this] { runStartupChecksAndLaterWork(); },
    });
}

void TKController::launchBeforeMasterPassword()
{
    runSteps({
        [this] {
            if (m_mainWindow)
                m_mainWindow->activateWindow();
        },
        [this] { checkForUpdateWithForceAlert(false); },
        [this] { registerRecordDragTypes(); },
        [this] {
            const TKUserDefaults& defaults = store();
            m_isAppUpgraded = storedFlag(defaults, kIsAppUpgraded);
            m_olderEditionUsersImported = storedFlag(defaults, kOlderEditionUsersImported);
            // Usage and crash reports are not sent from this application.
        },
        [this] { showUserSelectionOrLoginScreen(); },
        [this] { m_lockFlow->createLockPanelTabView(); },
        [this] {
            m_userExists = false;
            m_passwordChanged = false;
            if (!m_isAppUpgraded)
                prepareAfterUpgrade(m_userExists, m_passwordChanged);
            else
                prepareEveryStart(m_olderEditionUsersImported, m_userExists, m_passwordChanged);
        },
        // Clear attachment copies a crash or power loss left behind, now that the user's folder is known.
        [this] { clearTmpFiles(); },
    });
}

void TKController::startSyncAfterMasterPassword()
{
    runSteps({
        [this] { m_cloudAccount->hideSyncButton(!m_cloudAccount->shouldDisplayHideButton()); },
        [this] { m_cloudAccount->resetInitialChangePwdFlag(); },
        [this] { m_deviceSync->runDatabaseSync(true); },
    });
}

void TKController::buildMainWindowControls()
{
    runSteps({
        [this] {
            store().setValue(0, kSelectedDisplayMode);
            selectViewMode(0);
        },
        [this] {
            setupToolbarForWindow();
            initAboutBoxsetting();
            initTypesUIControl();
            initCategoryUIControl();
            setIconToMenuItems();
            createItemContextualMenu();
            m_lockFlow->initializePasswordPanel();
            initTableColumnSorting();
        },
        [this] { applySavedFilters(); },
        [this] { restoreSplitViewLayouts(); },
        // What the clipboard holds at start-up is another program's: the watch looks only at later changes.
        [this] { m_lastPasteBoardChangeCount = Pasteboard::generalPasteboard().changeCount(); },
    });
}

void TKController::showMainWindowAndHeldWork()
{
    runSteps({
        [this] { showMainWindowInFront(); },
        [this] { reloadLeftPaneAndSelectFirstRow(); },
        [this] {
            store().setValue(false, kApplicationFirstRun);
            m_saveBackUpIsDone = false;
            m_appDidFinishLaunching = true;
        },
        [this] {
            importHeldFile();
            if (!m_aeNewItemDetails.isEmpty())
                openNewDialogWithDict(std::exchange(m_aeNewItemDetails, QVariantList()));
        },
    });
}

void TKController::showMainWindowInFront()
{
    m_needToDoSynchOnExit = true;
    if (m_mainWindow) {
        if (!m_mainWindowPlaced)
            placeMainWindow();
        m_mainWindow->show();
        // In front and taking the keyboard: the start-up's panels that were in front of it are gone.
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
        becomeWindowDelegate(m_mainWindow);
    }
    noteStep(QStringLiteral("mainWindowShown"));
}

void TKController::settleMainWindowAfterShown()
{
    runSteps({
        [this] {
            if (!store().objectForKey(kSmartTypeSplitViewLayout).isValid())
                windowDidResize(false);
        },
        [this] {
            schedule(
                1000, [this] { checkClipBoard(); }, true);
        },
        [this] {
            correctTabNextKeyViews();
            setupResentSearchHistory();
            focusSearchField();
            refreshButtonTittles();
        },
    });
}

void TKController::runStartupChecksAndLaterWork()
{
    runSteps({
        [this] { showTipoftheDay(); },
        [this] { showExpiredReminders(); },
        [this] {
            FacadeResult code = FacadeResult::Success;
            setRecentSearches(facade().recentSearchHistory(&code).value_or(QVariantList()));
        },
        [this] { checkForAutoBackup(); },
        [this] {
            schedule(0, [this] { doOtherUnfinshedTasksAftreLaunch(); });
            schedule(5000, [this] { showRecordsReceivedAlert(); });
        },
        [this] {
            reloadRecordTable();
            focusSearchField();
        },
    });
}

void TKController::prepareAfterUpgrade(bool& userExists, bool& passwordChanged)
{
    store().setValue(0, kCloudPasswordChanged);
    m_cloudAccount->saveUserCloudSyncStatusForEmailId(m_cloudAccount->selectedUserTitleInLoackPanel());
    if (store().getSyncObjectForKey(kSyncMethod).toInt() == SyncMethod::kNotChosen)
        runStartupWizardSyncMethodPage();
    if (m_terminating)
        return;
    userExists = m_cloudAccount->doesUserExistOnCloudServer();
    passwordChanged = m_cloudAccount->doesPasswordChangedOnTheCloudServer();
}

void TKController::markUpgradeFromSyncMethodlessDatabase()
{
    TKUserDefaults& defaults = store();
    if (!storedFlag(defaults, kDatabaseUpdated) || defaults.getSyncObjectForKey(kSyncMethod).isValid())
        return;
    // Without a connection only this marking waits for a start that has one; the start goes on. A local-only
    // installation has no service to wait for: it is marked at once, and nobody is told of a service nobody asked for.
    if (CloudSettings::current().isConfigured() && !TSNRequestManager::isNetworkAvalable())
        return;
    m_upgradeNeeded = true;
    defaults.setValue(true, kUpgradeNeeded);
    defaults.setSyncValue(SyncMethod::kWiFiOnly, kSyncMethod);
}

void TKController::prepareEveryStart(bool olderEdition, bool& userExists, bool& passwordChanged)
{
    TKUserDefaults& defaults = store();
    if (storedFlag(defaults, kOlderDataFolderMoved) && !storedFlag(defaults, kDidDatabaseLocationChanged))
        moveAllUsersDataToNewPath();
    facade().createCloudSyncUserWithEmailId(facade().getDefaultUser());
    markUpgradeFromSyncMethodlessDatabase();
    m_upgradeNeeded = storedFlag(defaults, kUpgradeNeeded);
    m_cloudAccount->cancelAllOperations();
    const bool optedOut = defaults.objectForKey(kIsOptOut).toInt() == 1;
    if (!optedOut)
        m_cloudAccount->saveUserCloudSyncStatusForEmailId(m_cloudAccount->selectedUserTitleInLoackPanel());
    int method = defaults.getSyncObjectForKey(kSyncMethod).toInt();
    if (optedOut) {
        method = defaults.objectForKey(kReceivedStatus).toInt();
        defaults.setSyncValue(method, kSyncMethod);
    }
    if (method == SyncMethod::kNotChosen) {
        if (olderEdition)
            defaults.setSyncValue(SyncMethod::kWiFiOnly, kSyncMethod);
        else
            runStartupWizardSyncMethodPage();
        if (m_terminating)
            return;
    }
    m_shouldCreateDatabase = true;
    if (!defaults.objectForKey(kApplicationFirstRun).isValid()) {
        defaults.setValue(true, kApplicationFirstRun);
        defaults.setValue(false, kTipOfTheDay);
        defaults.setValue(true, kTypesToolBarItemPresence);
    }
    // What quit, lock and the clipboard watch read is what the settings windows show for a key never stored.
    ApplicationSettings::storeMissingValues(defaults);
    userExists = m_cloudAccount->doesUserExistOnCloudServer();
    passwordChanged = !m_upgradeNeeded && m_cloudAccount->doesPasswordChangedOnTheCloudServer();
}

MasterPasswordStep::State TKController::masterPasswordState()
{
    const TKUserDefaults& defaults = store();
    MasterPasswordStep::State state;
    const QVariant firstRun = defaults.objectForKey(kApplicationFirstRun);
    state.firstRunCompleted = firstRun.isValid() && !firstRun.toBool();
    state.databaseUpdated = storedOptionalFlag(defaults, kDatabaseUpdated);
    state.shouldRunSetupWizard = storedOptionalFlag(defaults, kShouldRunSetupWizard);
    state.olderEditionUsersImported = storedFlag(defaults, kOlderEditionUsersImported);
    state.userExistsOnCloudServer = m_userExists;
    // Asked only where the order of the rows needs them, as the step itself does: the resumed set-up also asks
    // whether the database has a password.
    if (!state.firstRunCompleted)
        state.oldDatabaseFile = checkForOldDBFile();
    if (!state.firstRunCompleted || (state.databaseUpdated.has_value() && state.shouldRunSetupWizard != false))
        state.databaseHasPassword = facade().hasPasswordDB();
    return state;
}

void TKController::runMasterPasswordStep()
{
    using MasterPasswordStep::Road;
    TKUserDefaults& defaults = store();
    const MasterPasswordStep::State state = masterPasswordState();
    const Road road = MasterPasswordStep::choose(state);
    noteStep(QStringLiteral("masterPasswordCase%1").arg(static_cast<int>(road)));
    const auto lockPanelOrCloudChange = [this] {
        if (m_passwordChanged && m_userExists) {
            m_cloudAccount->showInitialCloudSyncChangePassword(5);
        } else {
            m_lockFlow->initializePasswordPanel();
            performInitialPasswordCheck();
        }
    };
    switch (road) {
    case Road::FirstPasswordAfterRun:
        (void)facade().setAutoBackup(false, 0); // a failure leaves the old setting; start-up goes on
        defaults.setValue(true, kTypesToolBarItemPresence);
        if (m_userExists) {
            m_cloudAccount->showInitialSetPasswordForCloudServer();
        } else {
            passwordCheckForFirstRun();
            if (!m_terminating)
                runStartupWizardFinalPage();
        }
        return;
    case Road::LockPanel:
        if (m_passwordChanged && m_userExists) {
            m_cloudAccount->showInitialCloudSyncChangePassword(5);
        } else {
            m_lockFlow->initializePasswordPanel();
            reloadLeftPaneAndSelectFirstRow();
            performInitialPasswordCheck();
        }
        return;
    case Road::ResumeSetup:
        if (state.databaseHasPassword)
            lockPanelOrCloudChange();
        break;
    case Road::OldDatabaseUpgrade:
        performOldDBUpgrade();
        defaults.setValue(false, kApplicationFirstRun);
        break;
    case Road::ProtectedLockPanel:
        lockPanelOrCloudChange();
        break;
    case Road::OlderEditionLockPanel:
        m_lockFlow->initializePasswordPanel();
        performInitialPasswordCheck();
        defaults.setValue(false, kShouldRunSetupWizard);
        defaults.setValue(true, kDatabaseUpdated);
        defaults.setValue(false, kOlderEditionUsersImported);
        if (!defaults.synchronize())
            debugLog().writeObject(QStringLiteral("Start-up: the preferences could not be written"));
        break;
    case Road::CloudSignIn:
        m_cloudAccount->showInitialSetPasswordForCloudServer();
        // Signed in, the set-up is done: the set-up window chose the method and the account, and the account's
        // password is the database's now. Nothing is left to show at the next start.
        if (!m_terminating && storedFlag(defaults, kDatabaseUpdated))
            finishStartupWizard();
        break;
    case Road::FirstPassword:
        passwordCheckForFirstRun();
        if (!m_terminating)
            runStartupWizardFinalPage();
        break;
    }
    if (!m_terminating && MasterPasswordStep::resumesSetup(road, state))
        runStartupWizardFinalPage();
}

void TKController::placeMainWindow()
{
    if (m_mainWindow == nullptr)
        return;
    m_mainWindowPlaced = true;
    // Where the last run left it, when a screen still shows that place.
    if (!WindowPlacement::restoreFrame(*m_mainWindow, store().objectForKey(kMainWindowFrame).toString()))
        WindowPlacement::centreOnScreen(*m_mainWindow);
}

void TKController::doOtherUnfinshedTasksAftreLaunch()
{
    if (m_terminating)
        return;
    TKUserDefaults& defaults = store();
    m_deviceSync->listenForDevicesAsChosen();
    if (m_upgradeNeeded) {
        m_cloudAccount->syncAllrecordsWithCloud();
        defaults.setValue(true, kUpgradeNeeded);
        m_cloudAccount->saveAppDetail();
    }
    if (!storedFlag(defaults, kIsAppUpgraded)) {
        if (defaults.getSyncObjectForKey(kSyncMethod).toInt() == SyncMethod::kCloud)
            m_cloudAccount->syncAllrecordsWithCloud();
        defaults.setValue(true, kIsAppUpgraded);
        if (facade().types().isEmpty()) {
            TKRunAlertPanel(QStringLiteral("Tessarin Dadi"),
                QStringLiteral("We're sorry, but no records were detected in the upgraded database.\n\n"
                               "If your data was kept in a custom data location, it may not have been taken over. "
                               "You can import your latest backup instead: open your custom backup location, or "
                               "the backup folder of Tessarin Dadi, and open the newest backup file there to "
                               "import it."),
                QStringLiteral("OK"));
        }
    }
    m_cloudAccount->hideSyncButton(!m_cloudAccount->shouldDisplayHideButton());
    performSyncingWithCloudServer();
    m_cloudAccount->hideSyncButton(!m_cloudAccount->shouldDisplayHideButton());
    m_cloudAccount->upgradeSetiingForCloudServices(0);
}

void TKController::applicationWillResignActive()
{
    m_lockFlow->addUpdatedAutoLockDetails();
    debugLog().writeObject(QStringLiteral("Will resign active"));
    debugLog().writeFile();
}

void TKController::applicationDidResignActive()
{
    debugLog().writeObject(QStringLiteral("Did resign active"));
    debugLog().writeFile();
}
