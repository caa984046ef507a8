// The cloud members that start-up calls. The cloud client is built by its own issue; until then they answer as for
// a local-only installation: no cloud account, the password not changed on the service, registration needed
// nowhere (success, nothing sent), account and hint requests as without a connection.
#include "app/TKController.h"

#include "app/StartupPreferenceKeys.h"
#include "cloud/TSNRequestManager.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/TKUserDefaults.h"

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

void TKController::hideSyncButton(bool)
{
    noteStep(QStringLiteral("hideSyncButton"));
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

bool TKController::registerUserInServerForSyncMode2and3WithSyncMethod(int, const QString&, const QString&)
{
    return true;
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
}

void TKController::ChangeTheSyncUI_IfCompleted()
{
    noteStep(QStringLiteral("ChangeTheSyncUI_IfCompleted"));
}
