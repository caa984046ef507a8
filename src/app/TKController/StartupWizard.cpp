// The first-run set-up window: the sync-method page, the cloud account page and the final page.
#include "app/TKController.h"

#include "app/MainWindow.h"
#include "app/StartupPreferenceKeys.h"
#include "app/StartupWizardWindow.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/TSNRequestManager.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "lock/TSNGeneralSettingsViewController.h"
#include "model/TKUserDefaults.h"
#include "platform/AlertPresenter.h"
#include "platform/QuitState.h"
#include "widgets/ModalSession.h"

#include <algorithm>

using namespace StartupKeys;

namespace {

// The account status stored while the service has not told it, and the one it gives an address without an account.
constexpr int kAccountStatusUnknown = 100;
constexpr int kAccountStatusNoAccount = 7;

const QString kAccountEmailMessage =
    QStringLiteral("Please enter the e-mail address of your cloud account, such as name@example.com.");
const QString kAccountUnansweredMessage =
    QStringLiteral("The cloud service did not answer. Please check your network connection and try again.");
const QString kAccountMissingMessage = QStringLiteral(
    "No cloud account uses this e-mail address. Check the address, or choose Create account to make one.");
const QString kAccountExistsMessage =
    QStringLiteral("A cloud account with this e-mail address exists already. Choose Sign in to use it.");
const QString kAccountUnusableMessage =
    QStringLiteral("This cloud account cannot be used now. Please try again later, or contact the service's support.");
const QString kAccountNameRefusedMessage =
    QStringLiteral("This e-mail address cannot name a user on this computer. Please use another one.");

// An address the service could know: one "@" between a name and a domain with a dot, nothing that is no part of an
// address (spaces, slashes, control characters).
bool looksLikeEmailAddress(const QString& text)
{
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    if (at <= 0 || at != text.lastIndexOf(QLatin1Char('@')) || text.size() > 254)
        return false;
    const QString domain = text.mid(at + 1);
    if (!domain.contains(QLatin1Char('.')) || domain.startsWith(QLatin1Char('.')) || domain.endsWith(QLatin1Char('.')))
        return false;
    return std::none_of(text.begin(), text.end(),
        [](QChar c) { return c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20; });
}

} // namespace

StartupWizardWindow& TKController::startupWizardWindow()
{
    if (m_startupWizard == nullptr) {
        m_startupWizard = new StartupWizardWindow();
        m_startupWizard->acceptSyncMethod = [this](int method) { return acceptSyncMethod(method); };
        m_startupWizard->acceptCloudAccount = [this](const QString& email, bool newAccount) {
            return acceptCloudAccount(email, newAccount);
        };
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
    // The account page stores it once an account is chosen: a page left there without one leaves no method.
    if (method == SyncMethod::kCloud)
        return true;
    TKUserDefaults& defaults = store();
    defaults.setSyncValue(method, kSyncMethod);
    defaults.setValue(method, kUserSelectedSync);
    return true;
}

bool TKController::acceptCloudAccount(const QString& email, bool newAccount)
{
    noteStep(QStringLiteral("acceptCloudAccount"));
    if (!looksLikeEmailAddress(email)) {
        TKRunAlertPanel(kProductAlertTitle, kAccountEmailMessage, QStringLiteral("OK"));
        return false;
    }
    if (!TSNRequestManager::isNetworkAvalable())
        return false;
    TKUserDefaults& defaults = store();
    // The answer also files the account's method as the local user's; a refusal takes that back, so that a page
    // left without an account leaves no method chosen.
    const QVariant methodBefore = defaults.getSyncObjectForKey(kSyncMethod);
    const QVariant receivedBefore = defaults.objectForKey(CloudKeys::kReceivedStatus);
    // What the service answers is stored for the address; a status still unknown afterwards is no answer.
    defaults.setSyncValue(kAccountStatusUnknown, CloudKeys::kUserSubscriptionStatus, email);
    m_cloudAccount->saveUserCloudSyncStatusForEmailId(email);
    const int status = m_cloudAccount->userCloudSyncSubscriptionStatusForEmailID(email);
    const bool exists = m_cloudAccount->doesUserExistOnCloudServerForEmailID(email);
    const auto refuse = [&](const QString& message) {
        defaults.setSyncValue(methodBefore, kSyncMethod);
        if (receivedBefore.isValid())
            defaults.setValue(receivedBefore, CloudKeys::kReceivedStatus);
        else
            defaults.removeObjectForKey(CloudKeys::kReceivedStatus);
        TKRunAlertPanel(kProductAlertTitle, message, QStringLiteral("OK"));
        return false;
    };
    if (status == kAccountStatusUnknown) {
        // A refused certificate is no network failure: the person hears why, as the sign-in panel says it.
        const CloudError failure = TSNRequestManager::sharedRequestManager().lastSignInFailure();
        return refuse(failure.isCertificateRefusal() ? failure.messageForPerson() : kAccountUnansweredMessage);
    }
    if (newAccount && status != kAccountStatusNoAccount)
        return refuse(exists ? kAccountExistsMessage : kAccountUnusableMessage);
    if (!newAccount && !exists)
        return refuse(status == kAccountStatusNoAccount ? kAccountMissingMessage : kAccountUnusableMessage);
    // The account's address is the user's name here: the sign-in, the sign-up and every later request use it.
    TessarinDataBaseWrapper& wrapper = facade();
    if (wrapper.getDefaultUser() != email) {
        wrapper.changeDefaultUser(email);
        // The open database still names the folder the user had: it is opened again where it now lies.
        if (wrapper.getDefaultUser() == email && wrapper.setCurrentUser(email) != FacadeResult::Success)
            return refuse(kAccountNameRefusedMessage);
    }
    if (wrapper.getDefaultUser() != email)
        return refuse(kAccountNameRefusedMessage);
    wrapper.createCloudSyncUserWithEmailId(email);
    defaults.setSyncValue(SyncMethod::kCloud, kSyncMethod);
    defaults.setValue(SyncMethod::kCloud, kUserSelectedSync);
    return true;
}

void TKController::finishStartupWizard()
{
    if (userCloudSyncStatus() == SyncMethod::kCloud)
        m_cloudAccount->authenticateUser();
    TKUserDefaults& defaults = store();
    defaults.setValue(true, kIsAppUpgraded);
    defaults.setValue(false, kShouldRunSetupWizard);
    TSNGeneralSettingsViewController::loadDefaultPreferences();
    updateTables();
}
