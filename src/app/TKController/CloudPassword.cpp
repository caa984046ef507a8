// The cloud members the master-password panels call. The cloud client is built by its own issue; until then they
// answer as for a local-only installation: no account, registration and sync-method updates succeed without
// sending anything, no hint is kept on a service, and a password change is carried out locally.
#include "app/TKController.h"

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

bool TKController::updateSyncMethodOnServer(int, const QString&, const QString&)
{
    noteStep(QStringLiteral("updateSyncMethodOnServer"));
    return true;
}

bool TKController::doesUserExistOnCloudServerForEmailID(const QString&)
{
    return false;
}

void TKController::userCloudStatus(bool)
{
    noteStep(QStringLiteral("userCloudStatus"));
}

bool TKController::canLoginWithUserName(const QString&, const QString&)
{
    noteStep(QStringLiteral("canLoginWithUserName"));
    return false;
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
