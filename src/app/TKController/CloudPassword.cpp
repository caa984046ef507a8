// The cloud members the master-password panels call. The cloud client is built by its own issue; until then they
// answer as for a local-only installation: no account, registration and updates to Wi-Fi or no synchronisation
// succeed without sending anything, no hint is kept on a service, and a password change is carried out locally.
#include "app/TKController.h"

#include "app/StartupPreferenceKeys.h"
#include "cloud/TSNRequestManager.h"
#include "model/TKUserDefaults.h"

QString TKController::getPasswordHint()
{
    // The cloud client answers the hint of the account, already deciphered; without one there is none.
    return QString();
}

bool TKController::saveUserSynchronouslyWithUsername(const QString&, const QString&)
{
    noteStep(QStringLiteral("saveUserSynchronouslyWithUsername"));
    return true;
}

bool TKController::updateSyncMethodOnServer(int method, const QString& user, const QString&)
{
    noteStep(QStringLiteral("updateSyncMethodOnServer"));
    // Wi-Fi and no synchronisation need no account: the method is stored as the service's answer would store it.
    // Cloud synchronisation needs the service.
    if (method != SyncMethod::kWiFiOnly && method != SyncMethod::kNone)
        return false;
    store().setSyncValue(method, StartupKeys::kSyncMethod, user);
    return true;
}

bool TKController::doesUserExistOnCloudServerForEmailID(const QString&)
{
    return false;
}

void TKController::userCloudStatus(bool)
{
    noteStep(QStringLiteral("userCloudStatus"));
    TSNRequestManager::sharedRequestManager().authenticateUserWithDetails(TSNRequestManager::sessionLoginDictionary());
}

bool TKController::canLoginWithUserName(const QString& user, const QString& password, bool* noAnswer)
{
    noteStep(QStringLiteral("canLoginWithUserName"));
    return TSNRequestManager::sharedRequestManager().canLoginWithUserName(user, password, noAnswer);
}

void TKController::changePasswordWhenCloudSyncIsEnabled()
{
    (void)changePasswordLocally(facade());
}

void TKController::changePasswordInWhenCloudSyncIsDisabled()
{
    (void)changePasswordLocally(facade());
}

bool TKController::changePasswordInWhenCloudSyncIsDisabled(const QVariantMap&)
{
    noteStep(QStringLiteral("changePasswordInWhenCloudSyncIsDisabled"));
    return false;
}

bool TKController::updatePasswordToServer(const QVariantMap&)
{
    noteStep(QStringLiteral("updatePasswordToServer"));
    return false;
}

void TKController::showProgressWindowWithWindow(QWidget*)
{
    noteStep(QStringLiteral("showProgressWindowWithWindow"));
}

void TKController::dismissProgressWindow()
{
    noteStep(QStringLiteral("dismissProgressWindow"));
}
