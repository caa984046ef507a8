// What the main window does when a request of the cloud client has been answered: whether the user counts as signed
// in, whether the cloud password must be asked for again, whether a password change ended, which parts of the
// window to refresh and how the File menu's account items read; last, the indicators go idle. Which steps a report
// takes is CloudStatusSteps' table; here they are carried out.
//
// The reports are posted on request threads and observed with the controller as context, so these handlers run on
// the main thread, queued. The posting thread never waits for them, and nothing here waits for a request thread:
// no hand-over between the two can deadlock. The 0.4-s pause before the cloud password-change panel is a delayed
// call on the main thread's scheduler, not a wait.
#include "app/TKController.h"

#include "app/MainWindow.h"
#include "app/RecordBrowser/FilterBar.h"
#include "app/RecordDetailsPane.h"
#include "app/RecordEditorWindowHooks.h"
#include "cloud/CloudStatusSteps.h"
#include "cloud/TSNRequestManager.h"
#include "editors/TKDetailsWindowController.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "lock/SyncMethodChoice.h"
#include "lock/TKOptionsWindowController.h"
#include "model/DebugLogWriter.h"
#include "platform/Scheduler.h"

#include <QItemSelectionModel>
#include <QListView>

namespace {

// The titles chosen in the category and type pop-ups; empty where the first item ("All") is chosen.
struct CloudStatusChosenTitles {
    QString category;
    QString type;
};

QString cloudStatusChosenTitle(const FilterBar& bar, FilterBar::Popup popup)
{
    const int entry = bar.popupEntry(popup);
    return entry >= 1 ? bar.popupEntryText(popup, entry) : QString();
}

} // namespace

void TKController::syncStatusChanged(const QVariantMap& info)
{
    noteStep(QStringLiteral("syncStatusChanged"));
    const int code = info.value(TSNRequestManager::kIsSuccessfully).toInt();
    const int type = info.value(TSNRequestManager::kOperationType).toInt();
    runCloudStatusSteps(CloudStatusSteps::forReport(userCloudSyncStatus(), type, code, upgradeNeeded()), info);
}

void TKController::userPasswordChanged(const QVariantMap& info)
{
    noteStep(QStringLiteral("userPasswordChanged"));
    runCloudStatusSteps(CloudStatusSteps::forRefusedPassword(), info);
}

void TKController::updateCloudSyncTheUIWithDictionary(const QVariantMap& info)
{
    noteStep(QStringLiteral("updateCloudSyncTheUIWithDictionary"));
    const int code = info.value(TSNRequestManager::kIsSuccessfully).toInt();
    const int type = info.value(TSNRequestManager::kOperationType).toInt();
    runCloudStatusSteps(CloudStatusSteps::interfaceUpdate(userCloudSyncStatus(), type, code), info);
}

void TKController::runCloudStatusSteps(const std::vector<CloudStatusSteps::Action>& steps, const QVariantMap& info)
{
    using CloudStatusSteps::Step;
    for (const CloudStatusSteps::Action& action : steps) {
        switch (action.step) {
        case Step::UserAuthenticated:
            userAuthenticated(action.argument != 0);
            break;
        case Step::AskForCloudPassword:
            askForCloudPasswordSoon();
            break;
        case Step::ChangePassword:
            // Only the password window waiting for this answer takes it.
            passwordChangeReported(info);
            break;
        case Step::SaveAppDetail:
            saveAppDetail();
            break;
        case Step::ReloadTables:
            updateTables();
            break;
        case Step::SaveDatabase:
            if (facade().saveToDataBase() != FacadeResult::Success)
                debugLog().writeObject(QStringLiteral("Cloud icons uploaded: the database could not be saved"));
            facade().savePreference();
            break;
        case Step::RefreshAfterDownload:
            if (info.value(TSNRequestManager::kIsSuccessfully).toInt() == 1)
                m_cloudAccount->completeTheCloudAccountsFirstDownload();
            refreshAfterCloudDownload();
            break;
        case Step::RefreshAfterIconUpload:
            updateUIAfterCloudSync();
            break;
        case Step::InterfaceUpdate:
            updateCloudSyncTheUIWithDictionary(info);
            break;
        case Step::CloudSettingsLayout:
            upgradeSetiingForCloudServices(action.argument);
            break;
        case Step::HideSyncButton:
            hideSyncButton(action.argument != 0);
            break;
        case Step::AccountMenuItems:
            setIconToMenuItems();
            break;
        case Step::SyncComplete:
            m_cloudAccount->syncComplete();
            break;
        }
    }
}

void TKController::askForCloudPasswordSoon()
{
    Scheduler& scheduler = Scheduler::instance();
    // A refused sign-in is reported twice (its status and "TSNPasswordChanged"): one panel.
    if (m_cloudPasswordAsk != 0 && scheduler.isPending(m_cloudPasswordAsk))
        return;
    // The panel itself refuses to open while it is up or while another password window has set the flag.
    m_cloudPasswordAsk = scheduler.callAfter(
        CloudStatusSteps::kAskForPasswordDelayMs, [this] { cloudSyncSetPassword(1); }, Scheduler::Mode::Modal);
    m_scheduledCalls.push_back(m_cloudPasswordAsk);
}

void TKController::upgradeSetiingForCloudServices(int activeAccount)
{
    noteStep(QStringLiteral("upgradeSetiingForCloudServices"));
    // A window not made yet lays itself out for the stored method when it is made.
    if (TKOptionsWindowController* window = TKOptionsWindowController::existingSharedOptionsWindowController())
        window->accountPane().upgradeSetiingForCloudServices(activeAccount != 0);
}

void TKController::updateUIAfterCloudSync()
{
    noteStep(QStringLiteral("updateUIAfterCloudSync"));
    rebuildFiltersKeepingChoice();
    updateUsers();
    initWindowTitle();
    // The editor window's icons, when it has been made.
    if (TKDetailsWindowController* window = m_recordEditorWindow ? m_recordEditorWindow->window().made() : nullptr)
        window->renewImageMatrix();
}

void TKController::refreshAfterCloudDownload()
{
    noteStep(QStringLiteral("refreshAfterCloudDownload"));
    if (m_mainWindow == nullptr)
        return;
    const bool rowSelected = m_mainWindow->mColumnViewDescriptionTable->selectionModel()->hasSelection();
    rebuildFiltersKeepingChoice();
    updateTypesPopup();
    if (!rowSelected && m_recordDetailsPane != nullptr) {
        m_recordDetailsPane->setRecordDictionary(QVariantMap(), -1);
        m_recordDetailsPane->reloadDetailsTable();
    }
}

void TKController::rebuildFiltersKeepingChoice()
{
    FilterBar* bar = m_browser->filterBar();
    CloudStatusChosenTitles chosen;
    if (bar != nullptr)
        chosen = {cloudStatusChosenTitle(*bar, FilterBar::Popup::Categories),
            cloudStatusChosenTitle(*bar, FilterBar::Popup::ToolbarTypes)};
    initCategoryUIControl();
    initTypesUIControl();
    if (!chosen.category.isEmpty())
        selectedPopCategoryWithTitle(chosen.category);
    if (!chosen.type.isEmpty())
        selectedPopTypeWithTitle(chosen.type);
    // The filter pop-ups' entries again, each with the category or type chosen before (by its id, so a count
    // that changed in its title does not lose it), the record list and the contextual sub-menus.
    updateTables();
}
