// The controller's side of the lock flow: the logs, the cloud account, the lock state the views read, quitting, and
// the window's steps around a lock, an unlock and a user switch; and the controller's calls that the lock flow
// answers.
#include "app/TKController.h"

#include "app/LockFlowHost.h"
#include "app/MainWindow.h"
#include "app/TKEventLoggerWindowController.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/SettingsKeys.h"
#include "platform/FreedMemory.h"
#include "platform/NotificationCenter.h"

// A member class, so that what it reaches stays private to the controller.
class TKController::LockFlowSide final : public LockFlowHost {
public:
    explicit LockFlowSide(TKController& controller)
        : m_controller(controller)
    {
    }

    void noteStep(const QString& name) override { m_controller.noteStep(name); }
    DebugLogWriter& debugLog() override { return m_controller.debugLog(); }
    void addLogEvent(const QString& event, const QString& description) override
    {
        m_controller.eventLog().addLogEvent(event, description, QString(), QString());
    }
    CloudAccount& cloudAccount() override { return *m_controller.m_cloudAccount; }
    bool doesUserExistOnCloudServer() override { return m_controller.m_cloudAccount->doesUserExistOnCloudServer(); }
    bool shouldLockInfoDisplay() override { return m_controller.m_shouldLockInfoDisplay; }
    void setShouldLockInfoDisplay(bool flag) override { m_controller.m_shouldLockInfoDisplay = flag; }

    void adoptLockPanel(QWidget* panel) override { m_controller.setLockPanel(panel); }
    void terminate() override { m_controller.terminate(); }
    bool isTerminating() override { return m_controller.m_terminating; }
    void setMSaveBackUpIsDone(bool flag) override { m_controller.m_saveBackUpIsDone = flag; }
    void skipQuitWork() override
    {
        m_controller.m_saveBackUpIsDone = true;
        m_controller.m_shouldTerminateImmediately = true;
        if (m_controller.m_mainWindow != nullptr)
            m_controller.m_mainWindow->setUpdatesEnabled(false);
    }
    void dropExitSynchronisation() override { m_controller.m_needToDoSynchOnExit = false; }
    void setMShouldCreateDatabase(bool flag) override { m_controller.m_shouldCreateDatabase = flag; }

    void keepSearchText() override { m_controller.keepSearchText(); }
    void closeRecordEditorWindow() override { m_controller.closeRecordEditorWindow(); }
    void clearTmpFiles() override { m_controller.clearTmpFiles(); }
    void updateTables() override { m_controller.updateTables(); }
    void reloadRecordTable() override { m_controller.reloadRecordTable(); }
    void showUnlockedDatabase() override
    {
        m_controller.initCategoryUIControl();
        m_controller.initTypesUIControl();
        m_controller.updateTables();
        m_controller.refreshDetailView();
        // The memory the unlock's temporary work freed is handed back.
        FreedMemory::giveBack();
    }
    void importHeldFile() override { m_controller.importHeldFile(); }
    void activateMainWindow() override
    {
        if (m_controller.m_mainWindow != nullptr)
            m_controller.m_mainWindow->activateWindow();
    }
    RecordDetailsPane* recordDetailsPane() override { return m_controller.m_recordDetailsPane; }

    void leaveUser() override
    {
        TKController& c = m_controller;
        if (c.m_mainWindow != nullptr)
            c.m_mainWindow->hide();
        if (c.facade().setRecentSearchArray(c.recentSearches()) != FacadeResult::Success)
            c.debugLog().writeObject(QStringLiteral("logoutUser : the recent searches were not kept"));
        c.saveTableColumnWidthToPreference();
        c.clearTmpFiles();
    }
    void showSwitchedUser() override
    {
        TKController& c = m_controller;
        showUnlockedDatabase();
        c.setFiltersFromStoredSelection();
        c.reloadCategories();
        c.m_browser->reloadTypes();
        c.reloadRecordTable();
        c.refreshDetailView();
        c.validateUIControls();
        c.initWindowTitle();
    }
    void enterUser() override
    {
        TKController& c = m_controller;
        c.initTableColumnSorting();
        NotificationCenter& center =
            c.m_services.notificationCenter ? *c.m_services.notificationCenter : NotificationCenter::defaultCenter();
        center.post(SettingsKeys::kTessarinPreferenceChangedNotification);
        FacadeResult code = FacadeResult::Success;
        c.setRecentSearches(c.facade().recentSearchHistory(&code).value_or(QVariantList()));
        c.showExpiredReminders();
    }
    void showMainWindow() override
    {
        if (MainWindow* window = m_controller.m_mainWindow) {
            window->show();
            window->raise();
        }
    }

private:
    TKController& m_controller;
};

std::unique_ptr<LockFlowHost> TKController::makeLockFlowHost()
{
    return std::make_unique<LockFlowSide>(*this);
}

void TKController::setPassword()
{
    m_lockFlow->setPassword();
}
