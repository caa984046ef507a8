// The first-run set-up window: the sync-method page and the final page.
#include "app/TKController.h"

#include "app/MainWindow.h"
#include "app/StartupPreferenceKeys.h"
#include "app/StartupWizardWindow.h"
#include "cloud/TSNRequestManager.h"
#include "lock/TSNGeneralSettingsViewController.h"
#include "model/TKUserDefaults.h"
#include "platform/AlertPresenter.h"
#include "platform/QuitState.h"
#include "widgets/ModalSession.h"

using namespace StartupKeys;

StartupWizardWindow& TKController::startupWizardWindow()
{
    if (m_startupWizard == nullptr) {
        m_startupWizard = new StartupWizardWindow();
        m_startupWizard->acceptSyncMethod = [this](int method) { return acceptSyncMethod(method); };
        m_startupWizard->finish = [this] { finishStartupWizard(); };
    }
    return *m_startupWizard;
}

void TKController::runStartupWizardSyncMethodPage()
{
    StartupWizardWindow& window = startupWizardWindow();
    // The page is left with a method stored, or not at all: Escape or the close box cancel the choice, and the
    // person is asked again unless they say Quit. Nothing after this page works without a method.
    for (;;) {
        window.showPage(StartupWizardWindow::Page::SyncMethod);
        ModalSession::run(window);
        if (m_terminating || QuitState::hasBegun()
            || store().getSyncObjectForKey(kSyncMethod).toInt() != SyncMethod::kNotChosen)
            return;
        const int answer = TKRunAlertPanel(kProductAlertTitle, StartupWizardWindow::kNoMethodChosenMessage,
            QStringLiteral("Choose"), QStringLiteral("Quit"));
        if (answer == kAlertAlternateReturn) {
            terminate();
            return;
        }
        if (m_terminating || QuitState::hasBegun())
            return;
    }
}

void TKController::runStartupWizardFinalPage()
{
    StartupWizardWindow& window = startupWizardWindow();
    window.showPage(StartupWizardWindow::Page::Final, userCloudSyncStatus());
    ModalSession::run(window);
}

bool TKController::acceptSyncMethod(int method)
{
    if (method == SyncMethod::kNotChosen) {
        TKRunAlertPanel(QStringLiteral("Tessarin Dadi"), QStringLiteral("Please select any one of the sync method"),
            QStringLiteral("OK"));
        return false;
    }
    if (method == SyncMethod::kCloud && !cloudServiceConfigured()) {
        // Without a service the set-up could never finish with this choice: the person picks another.
        TKRunAlertPanel(
            QStringLiteral("Tessarin Dadi"), StartupWizardWindow::kNoCloudServiceMessage, QStringLiteral("OK"));
        return false;
    }
    // Only cloud synchronisation needs the internet; the other two finish offline.
    if (method == SyncMethod::kCloud && !TSNRequestManager::isNetworkAvalable())
        return false;
    TKUserDefaults& defaults = store();
    defaults.setSyncValue(method, kSyncMethod);
    defaults.setValue(method, kUserSelectedSync);
    return true;
}

void TKController::finishStartupWizard()
{
    if (userCloudSyncStatus() == SyncMethod::kCloud)
        authenticateUser();
    TKUserDefaults& defaults = store();
    defaults.setValue(true, kIsAppUpgraded);
    defaults.setValue(false, kShouldRunSetupWizard);
    TSNGeneralSettingsViewController::loadDefaultPreferences();
    updateTables();
}
