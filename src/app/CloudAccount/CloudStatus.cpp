// What the cloud account does when a request of the cloud client has been answered: whether the user counts as signed
// in, whether the cloud password must be asked for again, whether a password change ended, which parts of the
// window to refresh and how the File menu's account items read; last, the indicators go idle. Which steps a report
// takes is CloudStatusSteps' table; here they are carried out, the window's own steps through the account's signals.
//
// The reports are posted on request threads and observed with the controller as context, so these handlers run on
// the main thread, queued. The posting thread never waits for them, and nothing here waits for a request thread:
// no hand-over between the two can deadlock. The 0.4-s pause before the cloud password-change panel is a delayed
// call on the main thread's scheduler, not a wait.
#include "app/CloudAccount.h"

#include "app/CloudAccountHost.h"
#include "cloud/CloudStatusSteps.h"
#include "cloud/TSNRequestManager.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "lock/SyncMethodChoice.h"
#include "lock/TKOptionsWindowController.h"
#include "model/DebugLogWriter.h"
#include "platform/Scheduler.h"

void CloudAccount::syncStatusChanged(const QVariantMap& info)
{
    m_host.noteStep(QStringLiteral("syncStatusChanged"));
    const int code = info.value(TSNRequestManager::kIsSuccessfully).toInt();
    const int type = info.value(TSNRequestManager::kOperationType).toInt();
    runCloudStatusSteps(CloudStatusSteps::forReport(userCloudSyncStatus(), type, code, m_host.upgradeNeeded()), info);
}

void CloudAccount::userPasswordChanged(const QVariantMap& info)
{
    m_host.noteStep(QStringLiteral("userPasswordChanged"));
    runCloudStatusSteps(CloudStatusSteps::forRefusedPassword(), info);
}

void CloudAccount::updateCloudSyncTheUIWithDictionary(const QVariantMap& info)
{
    m_host.noteStep(QStringLiteral("updateCloudSyncTheUIWithDictionary"));
    const int code = info.value(TSNRequestManager::kIsSuccessfully).toInt();
    const int type = info.value(TSNRequestManager::kOperationType).toInt();
    runCloudStatusSteps(CloudStatusSteps::interfaceUpdate(userCloudSyncStatus(), type, code), info);
}

void CloudAccount::runCloudStatusSteps(const std::vector<CloudStatusSteps::Action>& steps, const QVariantMap& info)
{
    using CloudStatusSteps::Step;
    TessarinDataBaseWrapper& wrapper = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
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
            m_host.updateTables();
            break;
        case Step::SaveDatabase:
            if (wrapper.saveToDataBase() != FacadeResult::Success)
                m_host.debugLog().writeObject(QStringLiteral("Cloud icons uploaded: the database could not be saved"));
            wrapper.savePreference();
            break;
        case Step::RefreshAfterDownload:
            if (info.value(TSNRequestManager::kIsSuccessfully).toInt() == 1)
                completeTheCloudAccountsFirstDownload();
            Q_EMIT cloudDownloadArrived();
            break;
        case Step::RefreshAfterIconUpload:
            Q_EMIT cloudIconsUploaded();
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
            Q_EMIT accountMenuItemsChanged();
            break;
        case Step::SyncComplete:
            syncComplete();
            break;
        }
    }
}

void CloudAccount::askForCloudPasswordSoon()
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

void CloudAccount::upgradeSetiingForCloudServices(int activeAccount)
{
    m_host.noteStep(QStringLiteral("upgradeSetiingForCloudServices"));
    // A window not made yet lays itself out for the stored method when it is made.
    if (TKOptionsWindowController* window = TKOptionsWindowController::existingSharedOptionsWindowController())
        window->accountPane().upgradeSetiingForCloudServices(activeAccount != 0);
}
