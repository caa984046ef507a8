#pragma once

#include "app/CloudAccount.h"
#include "app/CloudAccountHost.h"
#include "app/DeviceSyncHost.h"
#include "app/LockFlow.h"
#include "app/LockFlowHost.h"
#include "app/RecordBrowser.h"
#include "app/RecordBrowser/RecordRowHost.h"
#include "app/RecordBrowser/TreeOutlineHost.h"
#include "app/ScreenFactory.h"
#include "editors/RecordDetailsHost.h"
#include "facade/PreferenceArchive.h"
#include "facade/RecordFilterCounts.h"
#include "facade/ShellHooks.h"
#include "lock/SettingsScreenHooks.h"
#include "model/TKIndexSet.h"
#include "platform/SystemDefaults.h"
#include "widgets/CloudActivitySheet.h"
#include "widgets/Pasteboard.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSplitter>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class BackupExport;
enum class ExportPasswordUse;
class ImportExportPanels;
class QRFEmailPanel;
class SingleRecordEmailPanel;
class SQRFMerge;
class DebugLogWriter;
class LegacyPasswordPanel;
class MailRelay;
class QComboBox;
class QMenu;
class TipOfTheDayPanel;
class TSNRemindersTableController;
class DedupeSheet;
class MenuValidator;
class OlderRecordEditor;
class RecordEditorWindowHooks;
class TKDetailsWindowController;
class QAction;
class QMenu;
class QRFPasteboardExchange;
class QPushButton;
class MainWindow;
class DeviceSync;
class NotificationCenter;
class QDialog;
class QWidget;
class ListViewTableModel;
class QAbstractItemView;
class QColor;
class QFont;
class QWidgetAction;
class ReceivedRecordsOutline;
class SyncButtonSpin;
class QLocale;
class QThread;
class TreeOutlineModel;
class TSNLeftPaneViewController;
class RecordDetailsPane;
class TSNRecordDetailsViewController;
class RecordListModel;
class ShareRecordsPasswordWindow;
class TSNRecordListCellView;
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
// (TKController/StartupWizard.cpp), opened files and the add-record request (TKController/OpenedFiles.cpp), the
// start-up prompts (TKController/StartupPrompts.cpp), the update check (TKController/UpdateCheck.cpp), the window's
// refreshes after cloud reports (TKController/CloudRefreshes.cpp), and StartupStubs.cpp (calls whose work is done
// elsewhere, and the quit's backup). The lock flow (the lock panel, the master password and the unlocked session,
// the user switch, auto-lock) and the cloud account (its pass, reports and indicators) are member objects,
// LockFlow and CloudAccount.
//
// Every quit goes through terminate(): it runs the quit's work once and then leaves every event loop. Start-up runs
// as a list of steps that stops as soon as the controller is terminating, so a quit from inside it (the lock
// panel's Quit, power-off) runs no later step. Main thread only.
class TKController : public QObject,
                     public SettingsScreenHooks::Controller,
                     public SettingsScreenHooks::SyncNavigation,
                     public RecordDetailsHost,
                     public RecordRowHost,
                     public TreeOutlineHost {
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
    void setUpgradeNeeded(bool flag) { m_upgradeNeeded = flag; }
    std::int32_t mLastPasteBoardChangeCount() const { return m_lastPasteBoardChangeCount; }
    bool shouldLockInfoDisplay() const { return m_shouldLockInfoDisplay; }
    void setShouldLockInfoDisplay(bool flag) { m_shouldLockInfoDisplay = flag; }
    bool isSortInAsscendingOrder() const { return m_browser->sortAscending(); }
    QString mimportFileName() const { return m_importFileName; }
    void setMimportFileName(const QString& path) { m_importFileName = path; }
    QVariantList mAENewItemDetails() const { return m_aeNewItemDetails; }
    bool isTerminating() const { return m_terminating; }
    MainWindow* mainWindow() const { return m_mainWindow; }
    // Windows the controller is delegate of.
    void becomeWindowDelegate(QWidget* window);

private:
    // mLockPanel, the lock panel the controller is delegate of (closing it quits).
    void setLockPanel(QWidget* panel);
    // The smart-type split view whose lower pane keeps its least height (attached by the main window).
    void setSmartTypeSplitView(QSplitter* splitter) { m_smartTypeSplitView = splitter; }

public:
    // --- Start-up ---
    void awakeFromNib();
    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    void doOtherUnfinshedTasksAftreLaunch();
    void applicationWillResignActive();

private:
    // The stored state that chooses the master-password step, and the step itself (step 11).
    MasterPasswordStep::State masterPasswordState();
    void runMasterPasswordStep();
    void applicationDidResignActive();

public:
    // --- First-run set-up window (TKController/StartupWizard.cpp) ---
    // The sync-method page's decision: false (the page stays) without a choice, or for cloud synchronisation
    // without a cloud service or without a connection; otherwise stores the choice (cloud synchronisation: with the
    // account, below) and answers true.
    bool acceptSyncMethod(int method);
    // The cloud account page's decision: the service is asked whether an account uses the e-mail address, which must
    // match the person's choice (sign in to one, or create one); then the user takes the address as its name, the
    // cloud method is stored and the answer is true. Otherwise the person is told why and the page stays.
    bool acceptCloudAccount(const QString& email, bool newAccount);
    // The window (made on first use); screenshots and tests.
    StartupWizardWindow& startupWizardWindow();

private:
    void runStartupWizardSyncMethodPage();
    void runStartupWizardFinalPage();
    // The final page's button.
    void finishStartupWizard();

public:
    // --- Quitting and system events (TKController/Termination.cpp) ---
    // Quits: the quit's work once, then every event loop is left. Further calls do nothing, unless the person
    // cancelled the quit after its save failed.
    void terminate();
    // Ends the work on other threads that reaches this controller (the cloud pass's step calls back through the
    // account's host) while the whole controller is still there: terminate() does, once the quit has begun, and then
    // every cloud request ends at once; whoever destroys a controller that never quit calls it first, so that no
    // subclass is gone while that work still calls its members.
    void endBackgroundWork();
    void quitApp() override { terminate(); }
    // The settings screen's Account pane quits through here.
    void quitApplication() override { terminate(); }
    void applicationShouldTerminate();
    void clearAppOnExit();
    // Stores the search field's text as the current user's search text. The field keeps it meanwhile: it is written
    // at the save points (quit, lock, switching users), never at each keystroke.
    void keepSearchText();
    void applicationWillTerminate();
    // What the person is asked when the save at quit failed.
    static inline const QString kQuitSaveFailedMessage =
        QStringLiteral("Your records could not be saved. Retry the save, quit without saving (the changes since the "
                       "last save are lost), or cancel and keep working?");
    void windowWillClose(QWidget* window);

private:
    // Saves the database at quit; after a failure asks Retry / Quit Without Saving / Cancel (on power-off the
    // failure goes to the logs and the quit goes on). False when the person cancelled the quit.
    bool saveDatabaseAtQuit();
    bool applicationShouldTerminateAfterLastWindowClosed();
    void systmWillPowerOff(const QString& notificationName);
    void systmeWillGoSleep();
    void systmeDidWakeUp();
    void windowDidResize(bool withNotification);
    bool m_searchTextUnsaved = false; // typed since it was last kept

public:
    // --- Start-up steps called by their published names ---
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
    // --- The lock flow (LockFlow.h): the lock panel, the master password, the user switch and auto-lock ---
    LockFlow& lockFlow() const { return *m_lockFlow; }
    // The start-up's lock panel and first-run panel (tests stand in for them).
    virtual void performInitialPasswordCheck();
    virtual void passwordCheckForFirstRun();
    // Main window, filters, menus and toolbar.
    virtual void validateUIControls();
    virtual void setupToolbarForWindow();
    virtual void initTypesUIControl();
    virtual void initCategoryUIControl();
    virtual void setIconToMenuItems();
    virtual void createItemContextualMenu();
    virtual void initTableColumnSorting();
    virtual void applySavedFilters();
    virtual void saveSplitViewLayouts();
    virtual void reloadLeftPaneAndSelectFirstRow();
    virtual void focusSearchField();
    virtual void reloadRecordTable();
    void updateTables() override;
    virtual void saveTableColumnWidthToPreference();
    virtual void setRecentSearches(const QVariantList& searches);
    virtual QVariantList recentSearches();
    virtual void fontChanged();
    virtual void optionsDidChange();
    virtual void popupType(const QVariant& popUp);
    virtual void addExtractAttachmentMenu(const QVariant& object);
    virtual void catgoiesUpdated();

protected:
    // Steps of the controller's own start-up and view changes; tests follow them by overriding.
    virtual void registerRecordDragTypes();
    virtual void initAboutBoxsetting();
    virtual void restoreSplitViewLayouts();
    virtual void selectViewMode(int mode);
    virtual void correctTabNextKeyViews();
    virtual void refreshButtonTittles();

private:
    // The steps only the controller's own start-up, quit and view changes call.
    // "Tessarin selected display Mode", "Mask / Unmask Key" and "ShowInfoMode" from their controls.
    virtual void saveViewSelectorState();
    virtual void awakeFromNib_TableView();
    virtual void setSearchFieldText(const QString& text);
    virtual void refreshDetailView();

public:
    // --- Main window and the record list (TKController/UIAdditions.cpp, TKController/TableViewDatasource.cpp) ---
    // The record list's state and answers: filters, sort, rows, selection and ticked records.
    RecordBrowser& recordBrowser() const { return *m_browser; }
    void setMShouldCreateDatabase(bool flag) { m_shouldCreateDatabase = flag; }
    // The record details pane (the editors install it; none: the pane stays empty).
    void setRecordDetailsPane(RecordDetailsPane* pane) { m_recordDetailsPane = pane; }
    RecordListModel* recordListModel() const { return m_recordListModel; }
    RecordDetailsPane* recordDetailsPane() const { return m_recordDetailsPane; }
    // Main-window set-up and refresh (UIAdditions).
    QDialog* mAboutBoxWindow() const { return m_aboutBoxWindow; }
    void initSubviews();
    SortDescriptor initTableColumnSortingkey(const QString& key) const { return SortDescriptor{key, true}; }
    // Sets the list table's sort descriptors, primary first, and shows the primary one in the header.
    void setListSortDescriptors(const QList<SortDescriptor>& descriptors);
    void updateTableColumnWidth();
    bool shouldMask() const override { return m_shouldMask; }
    void setShouldMask(bool flag);
    void userChanged(const QVariant& sender);
    void updateTableColumnWIthID(const QString& identifier, const QString& key);

private:
    void initWindowTitle();
    void selectedPopCategoryWithTitle(const QString& title);
    void selectedPopTypeWithTitle(const QString& title);
    void updateUsers();
    void updateTableColumnsWithSelectedItem(const QString& identifier);

public:
    // --- Record list filters and sort (RecordBrowser/RecordFilters.cpp) ---
    static inline const QString kLocalOnlyUID = RecordBrowser::kLocalOnlyUID;
    static inline const QString kFavoriteUID = RecordBrowser::kFavoriteUID;
    static constexpr int kFilterEntryRole = RecordBrowser::kFilterEntryRole;
    void reloadCategories() override { m_browser->reloadCategories(); }
    // Re-reads the type choice after a synchronisation changed the types.
    void updateTypesPopup();
    // --- Selection queries of the record views (RecordBrowser/SelectionQueries.cpp) ---
    // The Edit Categories and Edit Types panels, the view switch and the details pane (TKController/ViewCommands.cpp).
    virtual void displayEditCategoryPanel();
    virtual void displayEditTypesPanel();
    virtual void changeView(int tag);
    virtual void toggleInfoView(bool show);
    // The record list (TableViewDatasource).
    qreal requiredCellHeight() const override { return m_requiredCellHeight; }
    void tableViewSelectionDidChange();
    void setEditingRecordsList(bool editing);
    void refreshSelectAllButton();
    void recordListCellView(TSNRecordListCellView* row, bool didSelect) override;
    // The star of a row: stores the record's new favourite mark (TKController/RecordChanges.cpp).
    void recordListCellViewDidToggleFavorite(TSNRecordListCellView* row) override;
    void showDashboardItems(const TKIndexSet& items, int feedbackType);
    void closeDashboardItems();
    void universalMaskAction();
    void updateUniversalMask();
    // The save road of the details view (TKController/RecordChanges.cpp): stores the record at the item index,
    // redraws its row and, with `reloadRecordsList`, validates the window's controls. Answers the database's code;
    // the caller tells the person of a failure.
    FacadeResult saveRecordDictionary(
        QVariantMap record, std::uint32_t index, bool reloadRecordsList, bool syncToServer) override;

private:
    // The action bar's Select and Select All, the dashboard's close.
    void selectRecordsAction();
    void selectAllRecords();
    void closeDashboardView() { closeDashboardItems(); }
    void handleWindowAccessoryView();

public:
    // --- Adding records and changing records from the main window (TKController/RecordAdding.cpp,
    //     TKController/RecordChanges.cpp) ---
    // The system preferences keeping the category and type UIDs of the last record created.
    static inline const QString& kRecentCreatedRecordCategory = SystemDefaults::kRecentCreatedRecordCategory;
    static inline const QString& kRecentCreatedRecordType = SystemDefaults::kRecentCreatedRecordType;
    // What every new record starts from, {"Category", "CategoryUID", "Type", "TypeUID"}: the category and type of
    // the last record created; Unfiled for a category never stored or gone, Web Logins for such a type (a UID gone
    // is replaced in the preference too).
    QVariantMap newRecordSeed();
    // New Record: the details pane starts a record from newRecordSeed.
    void addNewRecord();
    // Duplicate: stores a copy of the selected record titled "<title> Copy" and selects it.
    void duplicateRecord();
    // The row of the record with the "RecordUniqueID" in the rebuilt current list; 0 when it is not listed.
    std::int32_t listIndexForRecord(const QVariant& recordUniqueID);
    // Item indexes to record dictionaries, or to an index set; nothing while the current list is empty, and an
    // index that names no record of the open database is skipped.
    QVariantList recordsFromIndicies(const QVariantList& indexes);
    TKIndexSet indexSetFromIndicies(const QVariantList& indexes);
    // The position of the toolbar type pop-up's selected item (-1 for none).
    int selectedTypeFromPopup() const;
    // The positions of the filter pop-ups before they last opened (popupType).
    std::int32_t mPreviousType() const { return m_previousType; }
    std::int32_t mPreviousCategory() const { return m_previousCategory; }
    // The font panel offers face, size and collection.
    static constexpr int validModesForFontPanel() { return 7; }
    // The Save Record menu item follows the details view (the menus fill it).
    void updateSaveRecordItem() override;
    // The favourite road: stores the favourite mark of the record at the item index and refreshes the counts.
    // Answers the database's code, as the add road does.
    FacadeResult saveFavoriteRecordDictionary(QVariantMap record, std::uint32_t index, bool reloadRecordsList) override;
    // The add road of the details view: stores the new record and selects its row (row 0 when it is not listed).
    FacadeResult addRecordForm(const QVariantMap& record) override;
    // After a save by the details view or a synchronisation: pop-ups and the list again, and "Record Saved!".
    void relodDataAfterSave() override;
    void saveFavoriteRecordChangesForIndex(int row, bool favorite, const QVariantMap& record);
    // The action bar on the ticked records.
    void duplicateRecords();
    void moveRecordsAction();
    void moveRecordsToCategory();
    void moveRecordsToType();
    // What the move window hands back: the category or type chosen for every ticked record.
    void moveRecordsToCategoryWithUID(const QString& categoryUID);
    void moveRecordsToTypeWithUID(const QString& typeUID);
    void deleteSlectedRecords();
    void shareRecords();
    ShareRecordsPasswordWindow& shareRecordsPasswordWindow();

private:
    // The mail-export window's OK and Cancel.
    void shareRecordsOkButtonAction();
    void shareRecordsCancelButtonAction();
    // The mail-export window, run modally by the action bar's Email button.
    void emailRecords();
    // The keys a record loses before it is stored back (ids and flags the facade sets itself).
    static void removeVolatileKeys(QVariantMap& record);
    // Marks the record changed now: "timestamp" in seconds since 1970 and "Field 10" as date text.
    static void applyChangeStamp(QVariantMap& record);
    // "<title> Copy", stamped, with a copy of the original's attachment file asked for.
    static QVariantMap duplicateOf(const QVariantMap& record);
    // The record's "Field 1" for the event log, or a placeholder where the record shows it masked.
    static QString loggedTitle(const QVariantMap& record);
    // The item indexes, in order, that name a stored record, with that record; none while the list is empty.
    void forEachListedRecord(
        const QVariantList& indexes, const std::function<void(std::uint32_t item, const QVariantMap& record)>& visit);
    void selectRecordRow(int row);
    void clearTicks();
    // Applies the change to every ticked record, stamps and stores it, then tells the outcome.
    void moveTickedRecords(const std::function<void(QVariantMap& record)>& change);
    void connectRecordChanges();
    // The error alert of a record change the database did not take, saying why: a record too long to store, or a
    // change not saved.
    void reportFailedChange(FacadeResult result = FacadeResult::NoNewItem);
    // The same for the first result of several that is not Success; nothing when all are. Whether one failed.
    bool reportFirstFailedChange(const QList<FacadeResult>& results);
    // The dashboard list after its records changed: computed afresh, else `removed` taken out of it.
    void refreshDashboardItems(const TKIndexSet& removed);
    void reloadRecordRow(std::uint32_t itemIndex);
    std::int32_t m_previousType = 0;
    std::int32_t m_previousCategory = 0;
    ShareRecordsPasswordWindow* m_shareRecordsPasswordWindow = nullptr;

public:
    // The records-received panel (the menus' File 118, and the later commands of start-up): the cloud account's.
    void recordsRecievedFileMenuOption() { m_cloudAccount->recordsRecievedFileMenuOption(); }

    // Clipboard watch and clearing.
    virtual void checkClipBoard();

private:
    virtual void clearClipBoard();

public:
    // --- Menus and menu validation (TKController/UIAdditions.cpp), record commands (TKController/RecordCommands.cpp),
    //     clipboard watch and clearing (TKController/Clipboard.cpp) ---
    // The validator of the main menu and the contextual menu (made with the contextual menu).
    MenuValidator& menuValidator();
    // Whether the item's command may run now (the menu system keeps items with a removed action off as well).
    bool validateMenuItem(QAction& item);
    // Runs the command the item names, when its validation allows it now.
    void performMenuAction(QAction& item);
    QMenu* mItemContextualMenu() const { return m_itemContextualMenu; }
    void initContextualTypeSubMenu();
    // The contextual menu prepared for the selected record: its type and category ticked.
    QMenu* extendMenuForEvent();
    void contextTypeMenuChanged(const QAction& item);
    void contextCategoryMenuChanged(const QAction& item);
    void saveRecord();
    // The left pane's selected row (0, the records row, when none is selected).
    virtual int leftPaneSelectedRow() const;
    // Whether the main window is the window the person works in.
    virtual bool isMainWindowKey() const;
    // The qRF text exchange and the older record editor (installed by their subsystems; the defaults refuse and
    // cancel). Not owned; none restores the default.
    void setQRFPasteboardExchange(QRFPasteboardExchange* exchange);
    void setOlderRecordEditor(OlderRecordEditor* editor);
    // Record commands.
    void cut();
    void copy();
    void paste();
    void copyFieldValue(int tag);
    void clearClipBoardAction();
    void selectAll();
    // With `fromMenu` false (after an import) nothing is said when there are no duplicates.
    void deDupe(bool fromMenu);
    TKIndexSet deDupeIndexes();
    static bool itemsAreEqual(const QVariantMap& first, const QVariantMap& second);
    DedupeSheet& dedupeSheet();
    void duplicateItem();
    void deleteSelected();
    void addItemsToDetail();
    void displayFieldCustomizePanel();
    // Edit Record (the menu, its shortcut and the Edit button): the selected record opens for editing in the details
    // view, the focus in its title.
    void editItemDoubleAction();
    // The cloud download after record changes.
    virtual void downloadSyncData();
    // A dashboard tile's list worked out afresh (0 repeated, 1 weak, 2 old passwords), through the dashboard's
    // password-health panel when the dashboard was made, so the panel shows it too; none for any other kind.
    virtual std::optional<TKIndexSet> computeFeedBackData(int feedbackType);
    // Whether a clearing of the clipboard is pending.
    bool hasPendingClipboardClearing() const;

    // Device and file synchronisation (DeviceSync.h): the listeners, the servers' delegate, the sync panels and the
    // file sync sheet.
    DeviceSync& deviceSync() const { return *m_deviceSync; }
    // One cloud synchronisation pass (the backup screen's restore): the cloud account's.
    void performSyncingWithCloudServer() { m_cloudAccount->performSyncingWithCloudServer(); }
    // Whether a cloud service is configured for this installation; without one cloud synchronisation cannot be
    // chosen (tests answer for the controller's own checks).
    virtual bool cloudServiceConfigured() const { return CloudAccount::cloudServiceConfigured(); }

private:
    void initContextualCategorySubMenu();
    void updateEditMenu();
    void updateEditMenuItem(const QString& key, int tag);
    static bool compareCustomRecords(const QVariantMap& first, const QVariantMap& second);
    // Clipboard clearing: replaces the pending clearing as the settings ask (`atExit` is unused).
    void installClearClipBoardTimer(bool atExit);

public:
    // --- The cloud account (CloudAccount.h): its state, the user and password in use, the indicators, the pass ---
    CloudAccount& cloudAccount() const { return *m_cloudAccount; }
    // The stored sync method (the dashboard's question): the cloud account's.
    int userCloudSyncStatus() { return m_cloudAccount->userCloudSyncStatus(); }

    // --- The window after the cloud client's reports (TKController/CloudRefreshes.cpp); the reports themselves
    //     are the cloud account's ---
    // After custom icons were uploaded: pop-ups, sub-menus, tables, users and title rebuilt, the chosen category and
    // type kept by title; the editor window's icons renewed.
    void updateUIAfterCloudSync();
    // Editors, import and export.
    virtual void clearTmpFiles();
    virtual void importFile(const QString& path);
    // Imports the file an open request left waiting (start-up or the lock), if any.
    void importHeldFile();
    virtual void openNewDialogWithDict(const QVariantList& details);
    virtual void doBackup();

    // The Account pane's Change Password: the lock flow's set-or-change panel.
    void setPassword() override;

    // Device synchronisation follows a new method (the settings screens' method change).
    void updateWifiSyncStatus();

private:
    // The list filters from the current user's stored category and type (none stored: everything).
    void setFiltersFromStoredSelection();

    // Runs the work on the main thread later, unless the controller has gone by then.
    void onControllerThread(std::function<void()> work);
    // After the service's changes arrived: the record under edit in the details pane followed, the pop-ups rebuilt
    // with their choices kept, the list reloaded, the details pane emptied when no row was selected.
    void refreshAfterCloudDownload();
    // Hands the details pane the stored copy of the record it shows, found again by its id (none: removed).
    void followShownRecordAfterDownload();
    // The category and type pop-ups rebuilt, their choices kept; the record tables reloaded.
    void rebuildFiltersKeepingChoice();
    // The window's steps of the cloud reports: the account's signals.
    void connectCloudAccount();
    // What device and file synchronisation ask of the controller (TKController/DeviceSyncSide.cpp).
    class DeviceSyncSide final : public DeviceSyncHost {
    public:
        explicit DeviceSyncSide(TKController& controller)
            : m_controller(controller)
        {
        }
        void noteStep(const QString& name) override;
        int userCloudSyncStatus() override;
        bool shouldLockInfoDisplay() const override;
        void deviceSyncCompleted(const QString& userName) override;
        void relodDataAfterSave() override;
        void refreshAfterDatabaseSync() override;
        QWidget* sheetWindow() override;

    private:
        TKController& m_controller;
    };
    DeviceSyncSide m_deviceSyncSide{*this};
    std::unique_ptr<DeviceSync> m_deviceSync;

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
    // The main window where the last run left it (its saved frame), else centred on its screen; before its first
    // showing, whichever road the start took.
    void placeMainWindow();
    // Keeps the main window's frame for the next start, once it has been placed.
    void saveMainWindowFrame();
    // Schedules a call on the shared scheduler, cancelled should the controller end first.
    void schedule(std::int64_t delayMs, std::function<void()> call, bool repeating = false);
    // Runs the steps in order until one of them quits.
    void runSteps(const std::vector<std::function<void()>>& steps);
    // The phases of applicationDidFinishLaunching around the master-password step, in the order it runs them.
    void launchBeforeMasterPassword();
    void startSyncAfterMasterPassword();
    void buildMainWindowControls();
    void showMainWindowAndHeldWork();
    void showMainWindowInFront();
    void settleMainWindowAfterShown();
    void runStartupChecksAndLaterWork();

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
    std::atomic<bool> m_shouldLockInfoDisplay{false}; // read by a device sync's session thread
    bool m_terminating = false;
    bool m_mainWindowPlaced = false; // placeMainWindow ran: the window stands where the person sees it
    // A failed save at quit was answered with Cancel: terminate() leaves the application running.
    bool m_quitCancelled = false;
    // The system is powering off (or sent SIGTERM): no question can be answered any more.
    bool m_poweringOff = false;
    bool m_isAppUpgraded = false;
    bool m_olderEditionUsersImported = false;
    bool m_userExists = false;
    bool m_passwordChanged = false;
    std::int32_t m_lastPasteBoardChangeCount = 0;
    std::vector<std::uint64_t> m_scheduledCalls;
    QString m_importFileName;
    QVariantList m_aeNewItemDetails;
    // The lock flow (LockFlow.h) and its host, the window's side (TKController/LockFlowHosting.cpp); made before the
    // cloud account and device sync, which read the password from its session.
    class LockFlowSide;
    std::unique_ptr<LockFlowHost> makeLockFlowHost();
    std::unique_ptr<LockFlowHost> m_lockFlowHost = makeLockFlowHost();
    std::unique_ptr<LockFlow> m_lockFlow = LockFlow::make(*m_lockFlowHost);
    // The window's side of the cloud account (TKController/CloudAccountHosting.cpp), and the account.
    class CloudAccountSide;
    std::unique_ptr<CloudAccountHost> makeCloudAccountHost();
    std::unique_ptr<CloudAccountHost> m_cloudAccountHost = makeCloudAccountHost();
    std::unique_ptr<CloudAccount> m_cloudAccount;
    // Main window and the record list.
    void connectMainWindow();
    // The toolbar's type pop-up (which also names the list view's columns) shows the type the list is filtered by.
    void showBrowserTypeInToolbar();
    // The UID of the toolbar type pop-up's entry; none for "All Types".
    QString toolbarTypeUID() const;
    // The toolbar type pop-up's entry (0, "All Types", before the window is made).
    int toolbarTypeEntry() const;
    // The list and the details pane of the page shown, reloaded for the records and filters as they are now.
    void reloadRecordViews();
    // The details pane never shows a record the list does not: after the list's reload the record it shows keeps
    // its row selected, or the pane is cleared when the list no longer has it.
    void keepDetailsOnListedRecord();
    // The record list's state, and the parts of it other files of the controller still change in place.
    RecordBrowser* m_browser = new RecordBrowser(this);
    using ListRefresh = RecordBrowser::ListRefresh;
    QMap<std::uint32_t, QVariantMap>& m_selectedRecords = m_browser->tickedRecords();
    bool m_shouldMask = false;
    int m_currentFeedbackType = 0;
    qreal m_requiredCellHeight = 0;
    RecordDetailsPane* m_recordDetailsPane = nullptr;
    RecordListModel* m_recordListModel = nullptr;
    ListViewTableModel* m_listViewModel = nullptr;
    QDialog* m_aboutBoxWindow = nullptr;
    // Menus, record commands and the clipboard.
    void connectMenuItems(const QList<QAction*>& items);
    void fillContextualSubMenu(QMenu& menu, const QVariantList& entries, const QString& action);
    void tickContextualItem(QMenu& menu, int& previousTag, const QString& title);
    // The selected records a type or category change takes: all selected rows of the list view, else the one.
    QList<std::uint32_t> contextualMenuTargets();
    void changeSelectedRecords(const std::function<void(QVariantMap&)>& change);
    // The records to cut or copy: the selected rows in row order (list view), else the one selected record.
    std::optional<TKIndexSet> recordsToCopy();
    // Puts the records on the pasteboard as qRF text, as our own copy of that kind; false when the export gave none.
    bool putRecordsOnPasteboard(const TKIndexSet& items, Pasteboard::OwnCopy kind);
    // After a cut or delete in the list view the row above the first selected one is selected, or row 0 when that
    // was the top row (none when the list is empty): the row to select (-1 for none) and the selecting itself.
    int rowAboveFirstSelectedListRow() const;
    void selectListRow(int row);
    QRFPasteboardExchange& qrfExchange() const;
    OlderRecordEditor& olderEditor() const;
    // A text field with the focus, which Cut, Copy, Paste and Select All then act on.
    QWidget* focusedTextInput() const;
    void refreshAfterImport();
    void removeRecordsWithIDs(const QList<std::uint32_t>& recordIDs);
    MenuValidator* m_menuValidator = nullptr;
    QMenu* m_itemContextualMenu = nullptr;
    QMenu* m_contextualTypeMenu = nullptr;
    QMenu* m_contextualCategoryMenu = nullptr;
    int m_priviousContextualType = -1;
    int m_priviousContextualCategory = -1;
    QRFPasteboardExchange* m_qrfExchange = nullptr;
    DedupeSheet* m_dedupeSheet = nullptr;
    QStringList m_dedupeItemsNames;
    std::uint64_t m_clearClipBoardTimer = 0;
    std::optional<QVariantMap> m_editMenuRecord;

    // ===== Record details view (TKController/RecordDetails.cpp) =====
    // The view fills the main window's details slot and is the record details pane; the controller is its
    // RecordDetailsHost (updateSaveRecordItem, addRecordForm, saveRecordDictionary, relodDataAfterSave,
    // saveFavoriteRecordDictionary, reloadCategories, updateTables and quitApp are the members of the same names).
public:
    // Made with the main window (awakeFromNib); none before.
    TSNRecordDetailsViewController* recordDetailsView() const { return m_recordDetailsView; }
    // The header's login button and the AutoFill items: browser filling (TKController/BrowserFill.cpp).
    void webLogin() override;

private:
    void installRecordDetailsView();
    TSNRecordDetailsViewController* m_recordDetailsView = nullptr;
    std::unique_ptr<RecordDetailsPane> m_recordDetailsViewPane;
    // ===== end of record details view =====

    // ===== Record editor window (TKController/RecordEditorWindow.cpp) =====
    // The older record editor window behind the record commands and the details pane's double click, with this
    // controller as its host. Installed by the program's start (main.cpp); tests install their own window.
public:
    void installRecordEditorWindow(TKDetailsWindowController& window);
    // The same with a window made only when it is first needed.
    void installRecordEditorWindow(std::function<TKDetailsWindowController&()> makeWindow);
    // Browser filling of a record's login: "Field 2" login, "Field 3" password, "Field 4" address.
    void runBrowserFill(const QVariantMap& record, bool autoSubmit);
    // A copy the window stored by itself (its second Duplicate press): the event log and the record list.
    void recordEditorDuplicated(const QVariantMap& record);
    // Before the application locks: a window still up is ended as by Cancel (its caller gets no record).
    void closeRecordEditorWindow();

private:
    // Shared so that the holder's type stays private to its file.
    std::shared_ptr<RecordEditorWindowHooks> m_recordEditorWindow;
    // ===== end of record editor window =====

    // ===== Printing (TKController/Printing.cpp) =====
    // The list view as a text grid (print) and the selected or ticked records as a document (printRecord), both
    // through the PrintService; the flag is set from the command until its print operation has ended.
public:
    void print();
    void printRecord();
    // File › Page Setup…: the paper, orientation and margins both print commands use from then on.
    void runPageLayout();
    bool printDialogOn() const { return m_printDialogOn; }

private:
    void printOperationDidRun(bool printed);
    // Ticked records in list order while records are being ticked, else the selected record.
    QVariantList recordsForPrinting();
    bool m_printDialogOn = false;
    // ===== end of printing =====

    // ===== Left pane, screens and the tree view =====
    // The left pane (TSNLeftPaneViewController) and its screens with the sync button's spin
    // (TKController/TableViewDatasource.cpp); the tree view and the received-records outline
    // (TKController/OutlineViewAdditions.cpp).
public:
    TSNLeftPaneViewController* leftPaneViewController() const;
    // The screens of the left pane's rows other than the records view; each subsystem installs its own here.
    ScreenFactory& screenFactory() { return m_screenFactory; }
    // Shows the screen of a left-pane row (0 records, 1 dashboard, 2 backups, 4 settings, 5 categories, 6 types,
    // 8 locks), refusing the cloud-only screens to users who do not synchronise with the cloud.
    void showScreenForType(int row);
    void showRecordsView();
    void showDashboardViewController();
    void showBackupViewController();
    void showSettingsViewController();
    void showCategoriesViewController();
    void showTypesViewController();
    // The settings screen's sync pane: its list's row 1 now, the pane 0.1 s later.
    void selectSyncSettings() override;

private:
    void showDashboardNotAvailableAlert();
    void showBackupNotAvailableAlert();
    // Puts the settings screen into the screen factory (TKController/SettingsScreen.cpp).
    void installSettingsScreen();

    // --- The category editor screen (TKController/CategoriesScreen.cpp) ---
    // Puts the category editor into the screen factory: made on the first visit, reloaded on each later one.
    void installCategoriesScreen();
    // Reloads the category editor while it is the screen shown (the type filter changed).
    void reloadShownCategoriesScreen();

    // --- The record-type editor screen (TKController/TypesScreen.cpp) ---
    // Puts the type editor into the screen factory: made on the first visit, reloaded on every later one.
    void installTypesScreen();
    // Reloads the type editor when it was made (its counts follow the main window's filters).
    void reloadTypesScreen();
    // Either editor changed the types or categories: the filter pop-ups, record views and menus follow.
    void typesOrCategoriesEdited();
    // --- end of the record-type editor screen ---

    // --- The options window (TKController/OptionsWindow.cpp) ---
    // The shared options window opens from the record table header's right click and edits the columns of the type
    // chosen in the list view's type pop-up; both links are made in the constructor and undone when it ends.
    void installOptionsWindow();
    void removeOptionsWindow();

public:
    // The name of the type chosen in the toolbar's type pop-up; empty while it shows all types (or before the window
    // is made).
    QString selectedListTypeName() const;
    // --- end of the options window ---

    // _selectedRow: the last row whose screen was shown.
    int selectedRow() const { return m_selectedRow; }
    // Starts or stops the sync button's spin; any thread. The toolbar hands its sync button to syncButtonSpin().
    void animateSyncButton(bool animate);
    SyncButtonSpin& syncButtonSpin();

    // The tree view: the model over the browser's rows (none before the window is set up).
    TreeOutlineModel* treeOutlineModel() const { return m_treeOutlineModel; }
    // Rows show no text, icon or badge while the device-sync panel is up.
    bool outlineHidesValues() override;
    // A record dropped onto a type takes the type and its icon and loses its own field labels; false (nothing
    // changed) for an item index that names no stored record or a drop on no type.
    bool outlineAcceptDrop(std::uint32_t item, const QVariantMap& type) override;
    // The contextual menu of a right click in the tree: none for a type row or an empty place; for a record the
    // record's menu with its type and category ticked, the record selected.
    QMenu* extendMenuforEvent(const QPoint& position, QAbstractItemView& outline);
    // The tree read again (the view shown or not).
    void reloadTreeView();

    // The received-records outline and the sender summaries it shows (the cloud client fills them).
    void setMReceivedRecordSummaryArray(const QVariantList& summaries);
    ReceivedRecordsOutline& mRecordsReceivedOutlineView();

private:
    // The left pane's table changed its selection (the dashboard list closes, the row's screen is shown).
    void leftPaneSelectionDidChange();
    void outlineViewSelectionDidChange();
    void connectLeftPaneAndTree();
    void connectTreeView();
    // Puts the left pane's selection on the row without showing its screen again.
    void selectLeftPaneRowQuietly(int row);
    void showInContentBox(QWidget& page);
    void showFactoryScreen(ScreenFactory::Screen screen, int row);
    // The cloud-only alert for the feature; "Yes" opens the settings screen on its sync pane (answers true).
    bool offerSwitchToCloudSync(const QString& feature);
    ScreenFactory m_screenFactory;
    SyncButtonSpin* m_syncButtonSpin = nullptr;
    int m_selectedRow = 0;
    bool m_puttingBackLeftPaneSelection = false;
    // The offer to switch to cloud sync on the dashboard row was declined in this session.
    bool m_dashboardOfferDeclined = false;
    TreeOutlineModel* m_treeOutlineModel = nullptr;
    QVariantList m_receivedRecordSummaries;
    ReceivedRecordsOutline* m_receivedOutline = nullptr;
    // ===== end of left pane, screens and the tree view =====

    // ===== Option changes, view commands and the toolbar =====
    // Option changes and the list view's columns (TKController/Options.cpp), the view and panel commands
    // (TKController/ViewCommands.cpp) and the main window's toolbar (TKController/ToolbarAddition.cpp).
public:
    // The record tables' background: the user's colour blended with white at 0.75.
    static QColor listColorForUserColor(const QColor& userColor);
    // A row of text in the font: one line high, rounded up, at least 20.
    static int rowHeightForFont(const QFont& font);
    // The list view's title of the column: the label of the field in the type chosen for the columns, or in the
    // one type the record filter shows; else the general one.
    QString listViewColumnTitle(int column) const override;

    // View commands (the sender's state or title is read from the window's controls).
    void toggleInfoViewFromMenu();
    void changeType();
    void categoriesUpdated();
    void displayOptionsPanel();
    void displayUserAccount();
    // The shared category edit window in the mode the sender names (its title, or tag 218 for users).
    void displayEditUsersPanel(const QString& senderTitle, int senderTag);
    void editTypes() { displayEditTypesPanel(); }
    void addTypes();
    void eventLogger();

    // The toolbar: its items in default order, found by identifier; the Types item may be out of the toolbar.
    QWidgetAction* toolbarItem(const QString& identifier) const;
    bool isToolbarItemInToolbar(const QString& identifier) const;
    // Takes the Types item out of the toolbar or puts it back (as the context menu does), storing the choice.
    void setTypesToolbarItemPresent(bool present);
    void selectTabView(int tag);
    // The toolbar's context menu: the Types item and the display modes.
    QMenu& toolbarContextMenu();

private:
    // The mask commands of the toolbar and the menu.
    void unmask();
    void unmaskFromMenu();
    void updateFontForTable(QAbstractItemView& table);
    // Shows the list view's columns the mask of the type chosen in the type pop-up asks for, then reorders them.
    void listViewColumnsVisiblityChanged();
    // Shows (bit set) or hides the list view's column with the identifier; the index is not used.
    void updateTableColumn(std::uint16_t bit, const QString& identifier, int index);
    // The list view's visible columns in ascending identifier order.
    void rearrangeTableColumns();
    // The name of the type chosen in the list view's type pop-up ("All Types" for its first item).
    QString listViewTypeName() const;
    // YES hides the Types item's view and label (once the presence preference is stored), NO shows them and enables
    // the type pop-up.
    void removeTypesToolbarItem(bool remove);
    void resetTypesLabel(bool set);
    void toolbarWillAddItem(const QString& identifier);
    void toolbarDidRemoveItem(const QString& identifier);
    bool validateToolbarItem(const QAction& item) const;
    void validateToolbarItems();
    void buildToolbarItems();
    void connectViewCommands();
    // The record views and the details pane follow the mask button.
    void applyMaskButtonState();
    void showPanelScreen(void (TKController::*show)(), int row);
    // The settings screen's Account pane: its index, and how long after the settings screen it is shown.
    static constexpr int kAccountSettingsIndex = 2;
    static constexpr int kAccountSettingsDelayMs = 500;
    QList<QWidgetAction*> m_toolbarItems;
    QMenu* m_toolbarContextMenu = nullptr;
    // ===== end of option changes, view commands and the toolbar =====

    // --- Opened files and the add-record request (TKController/OpenedFiles.cpp), the start-up prompts
    //     (TKController/StartupPrompts.cpp) and the update check (TKController/UpdateCheck.cpp) ---
public:
    // A file another program (or a second launch) asks to open: asks whether to import it; imports at once after
    // start-up, otherwise holds it for the end of start-up (a later file replaces a held one). Always true.
    bool applicationOpenFile(const QString& path);
    // The add-record request with its direct parameter (the first item's text is used; none: ignored).
    void addNewRec(const QVariantList& directParameter);
    // What a CSV import read last.
    QVariantList mImportedItems() const { return m_importedItems; }
    // The current date's text of "Field 10" and the wall clock of reminders (tests pin them).
    void setWallClock(std::function<QDateTime()> clock) { m_wallClock = std::move(clock); }
    QDateTime currentDateTime() const;

    // The user choice's text input: answers the empty text.
    QString input(const QString& message, const QString& defaultValue);
    // "Documents/Tessarin/Tessarin Database" in the documents folder.
    static QString legacyDatabasePath();
    LegacyPasswordPanel& legacyPasswordPanel();
    // The tip of the day: the number source picks the tip (n mod 15; the shared generator by default).
    void setTipNumberSource(std::function<std::uint32_t()> source) { m_tipNumber = std::move(source); }
    // The text of the tip the number picks; none without tips.
    static std::optional<QString> tipForNumber(const QVariantList& tips, std::uint32_t number);
    // The search field's recents menu (tags 1000-1003), as the magnifier opens it.
    QMenu* searchMenu() const { return m_searchMenu; }
    // Asks for the package's password and imports the package: one of CloudAccountHost's kReference answers.
    int getDetailsoFRecordsReferenceID(const QString& referenceID);
    // Shown while the sheet runs (tests and screenshots look at it).
    TSNRemindersTableController* remindersSheet() const { return m_remindersSheet; }

    // The update check: the menu command (forced), whether the installation names a version document (the Help
    // item is hidden without one), and the version comparison (1 when B is newer than A, -1 when older, else 0).
    void checkForUpdate() { checkForUpdateWithForceAlert(true); }
    static bool hasUpdateDocumentAddress();
    static int compareLatestVersion(const QString& versionA, const QString& versionB);
    // This build's version (the project version; tests set another).
    void setOwnVersion(const QString& version) { m_ownVersion = version; }

private:
    // The old database's password panel and the tip of the day's OK.
    void legacydbpasswordPanelOK();
    void legacydbPasswordPanelCancel();
    void tipOfTheDayPressOK();
    // The new web-login record the request starts: category of the category pop-up, "TypeUID" of Web Logins,
    // "Field 4" the text and "Field 10" the current date.
    QVariantMap newWebLoginRecordWithText(const QString& text);
    // The user choice: the alert with the users' pop-up.
    void showUserSelection();
    TipOfTheDayPanel& tipOfTheDayPanel();
    // The search field's end of editing: a non-empty text moves to the front of the recent searches (at most 20).
    void controlTextDidEndEditing();
    static constexpr int kMaximumRecentSearches = 20;
    QString ownVersion() const;
    void importFileByExtension(const QString& path);
    void showLegacyPasswordPanel();
    bool deleteNewDatabaseAfterCancelledTakeover();
    void rememberSearch(const QString& text);
    void showSearchMenu();
    // Writes the backup into a fresh private folder and mails it; a backup that is not sent puts the date of the
    // last one back and is logged, so the next start tries again.
    void runAutoBackupMail(MailRelay& relay, BackupExport& exporter, const QVariant& lastBackup);

    QVariantList m_importedItems;
    std::function<QDateTime()> m_wallClock;
    std::function<std::uint32_t()> m_tipNumber;
    LegacyPasswordPanel* m_legacyPanel = nullptr;
    TipOfTheDayPanel* m_tipPanel = nullptr;
    TSNRemindersTableController* m_remindersSheet = nullptr;
    QMenu* m_searchMenu = nullptr;
    QString m_selectedFileName;
    QStringList m_recentSearches;
    QString m_ownVersion;

    // --- Record attachments (TKController/Attachments.cpp): the attachment menu with "Open With" and "Save As",
    //     the extract command, and the private folder of clear copies ---
public:
    // The one folder of clear attachment copies: "Attachment Copies" in the temporary folder under the cache.
    QString temporaryCopiesFolder() const;
    // Where the clear copy of the record's attachment goes: a folder of its own named by the record and the
    // attachment's key, the attachment's name (when it is one plain file name). Null when the record has none.
    QString attachmentCopyPath(std::int64_t recordIndex);
    // The stored attachment of the record at the item index as a clear copy: the one made earlier when it is still
    // there, else a new one (0600, its folders 0700; a link or file in their place removed first); null when the
    // record has none or it could not be written (nothing is left behind).
    QString temporaryCopyOfAttachment(std::int64_t recordIndex) override;
    // The extension of an attachment name, without the dot: taken from its last path component only when that is
    // one safe name; empty otherwise.
    static QString attachmentExtension(const QString& attachmentName);
    // "Open With" (the applications that can open the file, the default first) and "Save As", for the plain file.
    // The caller owns the menu.
    QMenu* attachmentMenuForFile(const QString& path) override;
    // The extract command, for the first selected record.
    void ExtractAttachment();
    // Fills the extract panel's application pop-up for the file.
    void initializeOpenWithPopupForType(const QString& path);
    // The extract panel's application pop-up (made with its accessory, on first use).
    QComboBox* extractOpenWithPopup();

    static inline const QString kLastAttachmentSaveFolder = QStringLiteral("LastAttachmentSaveFolder");

private:
    // An "Open With" item: opens its file (data) with its application (tool tip: the desktop file).
    void launchfile(QAction* item);
    // "Save As": asks where, then moves a clear copy there (a file chosen but not stored yet is copied).
    void saveAsAttachment(QAction* item);
    // The end of both save panels: the chosen path (null: cancelled) for the source copy.
    void openPanelDidEndForExtarctAttachment(const QString& chosenPath, const QString& sourcePath);
    // The extract panel's accessory with its application pop-up (made on first use).
    QWidget* extractAccessoryView();
    // Asks for the path to save the attachment under, starting in the last save folder.
    QString askAttachmentSavePath(const QString& title, const QString& proposedName, QWidget* accessory);
    void runAttachmentSavePanel(
        const QString& title, const QString& sourcePath, const QString& proposedName, QWidget* accessory);

    std::unique_ptr<QWidget> m_extractAccessoryView;
    QComboBox* m_extractOpenWithPopup = nullptr;

    // --- Tool commands (TKController/ToolCommands.cpp): logout or the reset wizard, quitting, the browser
    //     plug-in, the user guide and feedback ---
public:
    // The reset item's command: titled "Logout" (cloud users) it deletes every local data file and quits; any
    // other title runs the reset wizard, and quits without the quit-time work when the wizard did a reset.
    void resetTessarin(const QString& senderTitle);
    // File › Back Up… (TKController/Backup.cpp): all records into a zip file the user names, enciphered with a
    // password asked for then (File › Restore… takes the file back); a failed write is told in an alert, a written
    // one in a toast.
    void backup();
    void exitTessarin() { terminate(); }
    // The plug-in cannot be installed: says so.
    void installPluginToSafari();
    // No uninstaller exists on this system: does nothing.
    void unInstallSafariPlugin() { }
    // Open the user guide page and a new feedback message; nothing without an address set.
    void showHelp();
    void sendFeedback();
    // The user guide's address: an http or https address, empty otherwise.
    static QString userGuideAddress();

private:
    // The feedback message's address ("mailto:<mailbox>?subject=Tessarin%20Feedback"); empty when no usable
    // mailbox is set.
    static QString feedbackAddress();
    // Hides the plug-in item and disables the help items that have no address.
    void updateToolMenuItems();

protected:
    // Runs the wizard modally and answers its response (stop: a reset was done).
    virtual int runResetWizard();

private:
    void logout();
    // Quits without saving, backing up or writing the event log, and without redrawing the main window.
    void terminateWithoutQuitWork();

    // --- Import and export commands (TKController/ImportExport.cpp): the import and restore commands with their
    //     password panels and imported-items panels, the export commands with their password sheet ---
public:
    // What became of an import: it ran (the panel follows), failed (an alert says so), was cancelled at its
    // password panel, or the file was not one the command imports.
    // NotSaved: the import was taken into memory but the database could not be saved.
    enum class ImportOutcome { Imported, Failed, Cancelled, Ignored, NotSaved };
    // The export sheet's modal response (stop after OK, abort after Cancel) and the export's result (0 success).
    struct ExportAnswer {
        int response;
        int result;
    };
    // The records an export takes: all, the marked ones, or those the current view lists.
    static constexpr int kExportScopeAll = 0;
    static constexpr int kExportScopeMarked = 1;
    static constexpr int kExportScopeListed = 2;
    // The records selected in the shown view (the record the record item is named after).
    static constexpr int kExportScopeSelected = 3;

    // The import and restore menu command by the sender's tag.
    void importSelectedFile(int tag);
    ImportOutcome importSQRFFile(const QString& path);
    // A qRF file, or a folder holding one named like it; asks its password when it is enciphered.
    ImportOutcome importQRFFile(const QString& path, bool forRestore);
    // The comma-separated export. A file in another layout is refused (Ignored) with an alert that names the layout
    // this command reads and the commands that read other programs' exports.
    ImportOutcome importCSVFile(const QString& path);

    // The export menu command by the sender's tag; the record menu's qRF export.
    void exportSelectedFile(int tag);
    void exportItemsToQRF();
    virtual void checkRecordIDForExport();
    ExportAnswer runPassDialogForExportForFile(const QString& path, int scope, int kind);
    // The kind a qRF export runs with after the sheet, from the attachments boxes; clears mIsqRFEmail.
    int adjustedExportKind(int kind);

    ImportExportPanels& importExportPanels();
    bool mIsRestore() const { return m_isRestore; }
    QVariantMap mImportedSQRFItems() const { return m_importedSQRFItems; }
    bool mIsqRFEmail() const { return m_isqRFEmail; }
    void setMIsqRFEmail(bool flag) { m_isqRFEmail = flag; }

private:
    // The import and export panels' buttons.
    void sqrfPasswordOK();
    void sqrfPasswordCancel();
    void qrfImportpasswordPanelOK();
    void qrfImportpasswordPanelCancel();
    // The imported-items panels' OK.
    void importingFinished();
    void importingSQRFFinished();
    void exportSelectionChange();
    void qrfExportpasswordPanelOK();
    void qrfExportpasswordPanelCancel();
    // The open panel's completion (code 1: OK).
    void importPanelDidEnd(int returnCode, const QString& path, int tag);
    // The keychain import (tag 1067): the desktop keyring's saved passwords become records.
    void importKeychain();
    void showImportedItems();
    void showSQRFImportedItems();
    // The export command of the tag; the path it wrote when the export succeeded.
    std::optional<QString> runExportCommand(int tag);
    ExportAnswer runNewPassDialogForExportForFile(const QString& path, int scope, int kind);
    // A zipped qRF export (what Back Up writes), unpacked privately, imported or restored.
    ImportOutcome importZippedQRFFile(const QString& path, bool forRestore);
    ImportOutcome appendImported(int result, const QStringList& names);
    // The export password sheet, titled for an export or for a backup, then the export.
    ExportAnswer runExportPasswordSheet(
        const QString& path, int scope, int kind, bool adjustKind, ExportPasswordUse use);

    std::shared_ptr<ImportExportPanels> m_importExportPanels;
    bool m_isRestore = false;
    QVariantMap m_importedSQRFItems;
    bool m_isqRFEmail = false;
    // The archive's merge while its password panel is up.
    SQRFMerge* m_sqrfMerge = nullptr;

public:
    // A mailed export (the exports' mail relay): the cloud account's (CloudAccount/MailExport.cpp).
    void sendMailWithAttachment(const QString& path) { m_cloudAccount->sendMailWithAttachment(path); }
};
