// The cloud members the master-password panels call: the request manager's sign-up, sign-in, hint and password
// requests. Where no cloud service is configured they answer as for a local-only installation: registration
// succeeds without sending anything and no hint is kept on a service; the panels' password change is carried out
// locally until the cloud password panels are built. (The sync method's update lives with the method change, in
// SyncMethodChange.cpp.)
#include "app/TKController.h"

#include "app/StartupPreferenceKeys.h"
#include "cloud/CredentialCipher.h"
#include "cloud/TSNRequestManager.h"
#include "model/TKUserDefaults.h"
#include "platform/CloudSettings.h"

QString TKController::getPasswordHint()
{
    // The service keeps the hint enciphered; without a service or an answer there is none.
    const QString field = TSNRequestManager::sharedRequestManager().getPasswordHint();
    const std::optional<CredentialCipher> cipher = CredentialCipher::withKey(CloudSettings::current().credentialKey);
    return field.isEmpty() || !cipher ? QString() : cipher->decipher(field);
}

bool TKController::saveUserSynchronouslyWithUsername(const QString& user, const QString& password)
{
    noteStep(QStringLiteral("saveUserSynchronouslyWithUsername"));
    // A local-only installation registers nowhere.
    if (!CloudSettings::current().isConfigured())
        return true;
    return TSNRequestManager::sharedRequestManager().saveUserSynchronouslyWithUsername(user, password);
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

bool TKController::changePasswordInWhenCloudSyncIsDisabled(const QVariantMap& change)
{
    noteStep(QStringLiteral("changePasswordInWhenCloudSyncIsDisabled"));
    TSNRequestManager& manager = TSNRequestManager::sharedRequestManager();
    return manager.changePasswordInWhenCloudSyncIsDisabled(TSNRequestManager::encipheredPasswordChange(change));
}

bool TKController::updatePasswordToServer(const QVariantMap& change)
{
    noteStep(QStringLiteral("updatePasswordToServer"));
    TSNRequestManager& manager = TSNRequestManager::sharedRequestManager();
    return manager.updatePasswordToServer(TSNRequestManager::encipheredPasswordChange(change));
}

void TKController::showProgressWindowWithWindow(QWidget*)
{
    noteStep(QStringLiteral("showProgressWindowWithWindow"));
}

void TKController::dismissProgressWindow()
{
    noteStep(QStringLiteral("dismissProgressWindow"));
}
