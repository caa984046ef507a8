// The request manager's account calls that start-up and the lock panel make, and the synchronisation pass. The account
// check, the application details, the upgrade of an older installation's account, the account mails and the stored
// account status go to the request manager. The stored account state is CloudState.cpp's, the registration
// CloudRegistration.cpp's.
#include "app/CloudAccount.h"

#include "app/CloudAccountHost.h"
#include "app/StartupPreferenceKeys.h"
#include "cloud/TSNRequestManager.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/TKUserDefaults.h"
#include "platform/AlertPresenter.h"
#include "platform/CloudSettings.h"
#include "platform/SiteAddresses.h"
#include "widgets/Workspace.h"

#include <QUrl>

#include <memory>

void CloudAccount::saveUserCloudSyncStatusForEmailId(const QString& user)
{
    m_host.noteStep(QStringLiteral("saveUserCloudSyncStatusForEmailId"));
    TSNRequestManager::sharedRequestManager().saveUserCloudSyncStatusForEmailId(user);
}

void CloudAccount::cancelAllOperations()
{
    m_host.noteStep(QStringLiteral("cancelAllOperations"));
    TSNRequestManager::sharedRequestManager().cancelAllOperations();
}

void CloudAccount::saveAppDetail()
{
    m_host.noteStep(QStringLiteral("saveAppDetail"));
    TSNRequestManager::sharedRequestManager().saveAppDetail();
}

void CloudAccount::authenticateUser()
{
    m_host.noteStep(QStringLiteral("authenticateUser"));
    TSNRequestManager::sharedRequestManager().authenticateUser();
}

void CloudAccount::upgradeExistingUser()
{
    m_host.noteStep(QStringLiteral("upgradeExistingUser"));
    (void)TSNRequestManager::sharedRequestManager().upgradeExistingUser(); // its status changes nothing here
}

int CloudAccount::forgotPasswordMailHint()
{
    return TSNRequestManager::sharedRequestManager().forgotPasswordMailHint();
}

int CloudAccount::lockAccount()
{
    return TSNRequestManager::sharedRequestManager().lockAccount();
}

int CloudAccount::savedCloudAccountStatus()
{
    return TSNRequestManager::sharedRequestManager().userCloudSyncSubscriptionStatus();
}

// --- The synchronisation pass ---
//
// The sign-in and the account check block until the service answers or their time limit passes, so they run on a
// worker thread; what a person sees (alerts, the activation dialog, the indicators) comes back to this thread, which
// stays free meanwhile. One pass runs at a time: a pass asked for while one runs is not started.

namespace {

const QString kCloudPassOfflineTitle = QStringLiteral("Tessarin");
const QString kCloudPassOfflineMessage =
    QStringLiteral("You must be connected to the Internet for Cloud Sync - please check your network connection.");
const QString kCloudPassChangeEmailPath = QStringLiteral("/personal/webclient/changeEmail.php");
const QString kCloudPassNoWebSiteMessage =
    QStringLiteral("The cloud service's web site is not configured for this installation.");

// What the resend's answer tells the person; nothing for a status the service does not explain.
QString cloudPassResendMessage(int status)
{
    switch (status) {
    case 1:
        return QStringLiteral(
            "Your Tessarin activation mail has been resent to your email.Please activate your account "
            "before you start using Tessarin");
    case 3:
        return QStringLiteral("Account already activated");
    case 4:
        return QStringLiteral("There was an error while trying to send the activation mail. Please try again later");
    default:
        return QString();
    }
}

} // namespace

bool CloudAccount::cloudServiceConfigured()
{
    return CloudSettings::current().isConfigured();
}

void CloudAccount::startSyncingWithCloudServer()
{
    m_host.noteStep(QStringLiteral("startSyncingWithCloudServer"));
    if (!cloudServiceConfigured()) {
        TKRunAlertPanel(TSNRequestManager::kNetworkAlertTitle, TSNRequestManager::kNotConfiguredMessage,
            TSNRequestManager::kNetworkAlertButton);
        return;
    }
    performSyncingWithCloudServer();
}

void CloudAccount::performSyncingWithCloudServer()
{
    m_host.noteStep(QStringLiteral("performSyncingWithCloudServer"));
    if (!cloudServiceConfigured() || m_cloudSyncPassRunning || m_host.terminating())
        return;
    TSNRequestManager& manager = TSNRequestManager::sharedRequestManager();
    if (!TSNRequestManager::isNetworkReachable()) {
        if (manager.shouldPerformCloudSync())
            TKRunAlertPanel(kCloudPassOfflineTitle, kCloudPassOfflineMessage, QStringLiteral("OK"));
        return;
    }
    if (manager.doesRequireCloudSync()) {
        if (userCloudSyncStatus() == SyncMethod::kCloud)
            syncAllrecordsWithCloud();
        manager.setDoesRequireCloudSync(false);
    }

    struct Outcome {
        bool signedIn = false;
        bool awaitsCode = false;
        int codesTaken = 0;
        bool downloads = false;
        int accountStatus = 0;
    };
    const auto outcome = std::make_shared<Outcome>();
    const QString user = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().getDefaultUser();
    const QString password = mPassword();
    m_cloudSyncPassRunning = true;
    runBlockingCloudStep(
        [&manager, user, password, outcome] {
            outcome->codesTaken = manager.codesTaken();
            outcome->signedIn = manager.canLoginWithUserName(user, password, nullptr, &outcome->awaitsCode);
            if (!outcome->signedIn)
                return;
            outcome->accountStatus = manager.userCloudSyncSubscriptionStatus();
            outcome->downloads = manager.shouldPerformCloudSync();
            if (outcome->downloads)
                manager.saveUserCloudSyncStatusForEmailId(user);
        },
        [this, &manager, outcome] {
            // A code taken elsewhere since (a prompt that was up) opened the session this pass waited for.
            outcome->awaitsCode = outcome->awaitsCode && manager.codesTaken() == outcome->codesTaken;
            // A refused or unanswered sign-in ends the pass; its answer was reported by the sign-in itself.
            // The service let the account in without a session: it mailed a code, and nothing is fetched until it
            // took the code. Quitting on the prompt leaves the pass for the next start.
            if (!outcome->signedIn || (outcome->awaitsCode && !show2FactorAuthenticationDialog())) {
                finishCloudSyncPass();
                return;
            }
            const auto lastSteps = [this] {
                onAccountThread([this] {
                    m_host.showRecordsReceivedAlert();
                    finishCloudSyncPass();
                });
            };
            if (outcome->downloads) {
                m_host.downloadSyncData();
                lastSteps();
                return;
            }
            const auto renew = [this, lastSteps] {
                authenticateUser();
                lastSteps();
            };
            if (outcome->accountStatus == int(CloudAuth::ActivationPending))
                showActivationDialog(renew);
            else
                renew();
        });
}

void CloudAccount::showActivationDialog(std::function<void()> then)
{
    m_host.noteStep(QStringLiteral("showActivationDialog"));
    const int answer = TKRunAlertPanel(kProductAlertTitle, kActivationPendingMessage, QStringLiteral("OK"),
        kResendActivationButton, kChangeEmailButton);
    if (answer == kAlertAlternateReturn) {
        TSNRequestManager& manager = TSNRequestManager::sharedRequestManager();
        const auto status = std::make_shared<int>(0);
        runBlockingCloudStep([&manager, status] { *status = manager.resendActivationLink(); },
            [status, then = std::move(then)] {
                const QString message = cloudPassResendMessage(*status);
                if (!message.isEmpty())
                    TKRunAlertPanel(kProductAlertTitle, message, QStringLiteral("OK"));
                if (then)
                    then();
            });
        return;
    }
    if (answer == kAlertOtherReturn) {
        const QString site = SiteAddresses::cloudWebSiteAddress();
        if (site.isEmpty())
            TKRunAlertPanel(kProductAlertTitle, kCloudPassNoWebSiteMessage, QStringLiteral("OK"));
        else
            Workspace::sharedWorkspace().openURL(QUrl(site + kCloudPassChangeEmailPath));
    }
    if (then)
        then();
}

void CloudAccount::runBlockingCloudStep(std::function<void()> blocking, std::function<void()> then)
{
    // The step before has handed its work back already; only its thread may still be ending.
    endCloudSyncWork();
    m_cloudStepThread = std::thread([this, blocking = std::move(blocking), then = std::move(then)]() mutable {
        blocking();
        // Dropped with the account should it go first (it waits for this thread before it does).
        QMetaObject::invokeMethod(this, std::move(then), Qt::QueuedConnection);
    });
}

void CloudAccount::finishCloudSyncPass()
{
    m_cloudSyncPassRunning = false;
}

void CloudAccount::endCloudWorkForQuit()
{
    TSNRequestManager::sharedRequestManager().endForQuit();
    endCloudSyncWork();
}

void CloudAccount::endCloudSyncWork()
{
    if (m_cloudStepThread.joinable())
        m_cloudStepThread.join();
}
