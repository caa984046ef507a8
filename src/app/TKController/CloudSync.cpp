// The cloud members that start-up and the lock panel call. The account check, the application details, the upgrade
// of an older installation's account, the account mails and the stored account status go to the request manager;
// the members of subsystems not built yet answer as for a local-only installation: no cloud account, the password
// not changed on the service, registration needed nowhere (success, nothing sent).
#include "app/TKController.h"

#include "app/StartupPreferenceKeys.h"
#include "cloud/TSNRequestManager.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/TKUserDefaults.h"

#include <QThread>

QString TKController::selectedUserTitleInLoackPanel()
{
    return facade().getDefaultUser();
}

void TKController::saveUserCloudSyncStatusForEmailId(const QString& user)
{
    noteStep(QStringLiteral("saveUserCloudSyncStatusForEmailId"));
    TSNRequestManager::sharedRequestManager().saveUserCloudSyncStatusForEmailId(user);
}

bool TKController::doesUserExistOnCloudServer()
{
    return false;
}

bool TKController::doesPasswordChangedOnTheCloudServer()
{
    return false;
}

void TKController::showInitialSetPasswordForCloudServer()
{
    noteStep(QStringLiteral("showInitialSetPasswordForCloudServer"));
}

void TKController::showInitialCloudSyncChangePassword(int)
{
    noteStep(QStringLiteral("showInitialCloudSyncChangePassword"));
}

int TKController::userCloudSyncStatus()
{
    return store().getSyncObjectForKey(StartupKeys::kSyncMethod).toInt();
}

bool TKController::shouldDisplayHideButton()
{
    return userCloudSyncStatus() == SyncMethod::kCloud;
}

void TKController::resetInitialChangePwdFlag()
{
    store().setValue(0, StartupKeys::kResetPassword);
}

void TKController::cancelAllOperations()
{
    noteStep(QStringLiteral("cancelAllOperations"));
    TSNRequestManager::sharedRequestManager().cancelAllOperations();
}

void TKController::syncAllrecordsWithCloud()
{
    noteStep(QStringLiteral("syncAllrecordsWithCloud"));
}

void TKController::saveAppDetail()
{
    noteStep(QStringLiteral("saveAppDetail"));
    TSNRequestManager::sharedRequestManager().saveAppDetail();
}

void TKController::authenticateUser()
{
    noteStep(QStringLiteral("authenticateUser"));
    TSNRequestManager::sharedRequestManager().authenticateUser();
}

bool TKController::registerUserInServerForSyncMode2and3WithSyncMethod(int, const QString&, const QString&)
{
    return true;
}

void TKController::syncStatusChanged()
{
    noteStep(QStringLiteral("syncStatusChanged"));
}

void TKController::userPasswordChanged()
{
    noteStep(QStringLiteral("userPasswordChanged"));
}

void TKController::upgradeSetiingForCloudServices(int)
{
    noteStep(QStringLiteral("upgradeSetiingForCloudServices"));
}

void TKController::upgradeExistingUser()
{
    noteStep(QStringLiteral("upgradeExistingUser"));
    (void)TSNRequestManager::sharedRequestManager().upgradeExistingUser(); // its status changes nothing here
}

int TKController::forgotPasswordMailHint()
{
    return TSNRequestManager::sharedRequestManager().forgotPasswordMailHint();
}

int TKController::lockAccount()
{
    return TSNRequestManager::sharedRequestManager().lockAccount();
}

int TKController::savedCloudAccountStatus()
{
    return TSNRequestManager::sharedRequestManager().userCloudSyncSubscriptionStatus();
}

void TKController::performSyncingWithCloudServer()
{
    noteStep(QStringLiteral("performSyncingWithCloudServer"));
}

bool TKController::cloudServiceConfigured() const
{
    return false;
}

void TKController::endCloudSyncWork()
{
    if (m_cloudStepThread)
        m_cloudStepThread->wait();
    m_cloudStepThread.reset();
    delete m_activitySheet.data();
}
