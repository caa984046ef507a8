// The cloud members that start-up and the lock panel call. The account check, the application details, the upgrade
// of an older installation's account, the account mails and the stored account status go to the request manager;
// the members of subsystems not built yet do nothing visible. The stored account state is CloudState.cpp's, the
// registration CloudRegistration.cpp's.
#include "app/TKController.h"

#include "app/StartupPreferenceKeys.h"
#include "cloud/TSNRequestManager.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/TKUserDefaults.h"

void TKController::saveUserCloudSyncStatusForEmailId(const QString& user)
{
    noteStep(QStringLiteral("saveUserCloudSyncStatusForEmailId"));
    TSNRequestManager::sharedRequestManager().saveUserCloudSyncStatusForEmailId(user);
}

void TKController::showInitialSetPasswordForCloudServer()
{
    noteStep(QStringLiteral("showInitialSetPasswordForCloudServer"));
}

void TKController::showInitialCloudSyncChangePassword(int)
{
    noteStep(QStringLiteral("showInitialCloudSyncChangePassword"));
}

void TKController::hideSyncButton(bool)
{
    noteStep(QStringLiteral("hideSyncButton"));
}

void TKController::cancelAllOperations()
{
    noteStep(QStringLiteral("cancelAllOperations"));
    TSNRequestManager::sharedRequestManager().cancelAllOperations();
}

void TKController::saveAppDetail()
{
    noteStep(QStringLiteral("saveAppDetail"));
    TSNRequestManager::sharedRequestManager().saveAppDetail();
}

void TKController::performSyncingWithCloudServer()
{
    noteStep(QStringLiteral("performSyncingWithCloudServer"));
}

void TKController::authenticateUser()
{
    noteStep(QStringLiteral("authenticateUser"));
    TSNRequestManager::sharedRequestManager().authenticateUser();
}

bool TKController::cloudServiceConfigured() const
{
    return false;
}

void TKController::syncStatusChanged()
{
    noteStep(QStringLiteral("syncStatusChanged"));
}

void TKController::SyncIsInProgress()
{
    noteStep(QStringLiteral("SyncIsInProgress"));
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

void TKController::ChangeTheSyncUI_IfCompleted()
{
    noteStep(QStringLiteral("ChangeTheSyncUI_IfCompleted"));
}
