// The cloud members the master-password panels call: the request manager's sign-up, sign-in, hint and password
// requests. Where no cloud service is configured they answer as for a local-only installation: registration
// succeeds without sending anything and no hint is kept on a service. (The password change panels are the
// controller's, TKController/CloudPasswordChange.cpp; the sync method's update lives with the method change, in
// CloudAccount/SyncMethodChange.cpp.)
#include "app/CloudAccount.h"

#include "app/CloudAccountHost.h"
#include "app/StartupPreferenceKeys.h"
#include "cloud/CredentialCipher.h"
#include "cloud/TSNRequestManager.h"
#include "model/TKUserDefaults.h"
#include "platform/CloudSettings.h"
#include "widgets/CloudActivitySheet.h"

#include <QThread>

#include <algorithm>
#include <iterator>

QString CloudAccount::getPasswordHint()
{
    // The service keeps the hint enciphered; without a service or an answer there is none.
    const QString field = TSNRequestManager::sharedRequestManager().getPasswordHint();
    const std::optional<CredentialCipher> cipher = CredentialCipher::withKey(CloudSettings::current().credentialKey);
    return field.isEmpty() || !cipher ? QString() : cipher->decipher(field);
}

bool CloudAccount::saveUserSynchronouslyWithUsername(const QString& user, const QString& password)
{
    m_host.noteStep(QStringLiteral("saveUserSynchronouslyWithUsername"));
    // A local-only installation registers nowhere.
    if (!CloudSettings::current().isConfigured())
        return true;
    return TSNRequestManager::sharedRequestManager().saveUserSynchronouslyWithUsername(user, password);
}

void CloudAccount::userCloudStatus(bool)
{
    m_host.noteStep(QStringLiteral("userCloudStatus"));
    TSNRequestManager::sharedRequestManager().authenticateUserWithDetails(TSNRequestManager::sessionLoginDictionary());
}

bool CloudAccount::canLoginWithUserName(const QString& user, const QString& password, bool* noAnswer)
{
    m_host.noteStep(QStringLiteral("canLoginWithUserName"));
    return TSNRequestManager::sharedRequestManager().canLoginWithUserName(user, password, noAnswer);
}

QString CloudAccount::unansweredSignInMessage() const
{
    return TSNRequestManager::sharedRequestManager().lastSignInFailure().messageForPerson();
}

bool CloudAccount::changePasswordInWhenCloudSyncIsDisabled(const QVariantMap& change)
{
    m_host.noteStep(QStringLiteral("changePasswordInWhenCloudSyncIsDisabled"));
    TSNRequestManager& manager = TSNRequestManager::sharedRequestManager();
    return manager.changePasswordInWhenCloudSyncIsDisabled(TSNRequestManager::encipheredPasswordChange(change));
}

bool CloudAccount::updatePasswordToServer(const QVariantMap& change)
{
    m_host.noteStep(QStringLiteral("updatePasswordToServer"));
    TSNRequestManager& manager = TSNRequestManager::sharedRequestManager();
    return manager.updatePasswordToServer(TSNRequestManager::encipheredPasswordChange(change));
}

// The activity sheet. The request it stands for usually blocks this thread right after the call, so the sheet is
// shown at once when asked here; from another thread the showing is handed here, and a dismissal asked after it
// cancels a showing that has not happened yet, so the sheet never stays up after its request.

void CloudAccount::showProgressWindowWithWindow(QWidget* window)
{
    m_host.noteStep(QStringLiteral("showProgressWindowWithWindow"));
    const std::uint64_t turn = ++m_activitySheetTurn;
    const QPointer<QWidget> asked(window);
    const auto show = [this, turn, asked, named = window == nullptr] {
        if (turn != m_activitySheetTurn.load())
            return;
        QWidget* parent = named ? passwordWindowForCode(m_host.visibleWindow()) : asked.data();
        if (parent == nullptr)
            return;
        if (m_activitySheet == nullptr)
            m_activitySheet = new CloudActivitySheet();
        m_activitySheet->showOn(parent);
    };
    if (QThread::currentThread() == thread())
        show();
    else
        onAccountThread(show);
}

void CloudAccount::dismissProgressWindow()
{
    m_host.noteStep(QStringLiteral("dismissProgressWindow"));
    ++m_activitySheetTurn;
    const auto dismiss = [this] {
        if (m_activitySheet != nullptr)
            m_activitySheet->dismiss();
    };
    if (QThread::currentThread() == thread())
        dismiss();
    else
        onAccountThread(dismiss);
}

void CloudAccount::setPasswordWindowForCode(int code, QWidget* window)
{
    m_passwordWindowsByCode.insert(code, window);
}

QWidget* CloudAccount::passwordWindowForCode(int code) const
{
    // The set-pattern window (4) and no window (0) take no sheet.
    static constexpr int kSheetParentCodes[] = {1, 2, 3, 5};
    if (std::find(std::begin(kSheetParentCodes), std::end(kSheetParentCodes), code) == std::end(kSheetParentCodes))
        return nullptr;
    return m_passwordWindowsByCode.value(code).data();
}
