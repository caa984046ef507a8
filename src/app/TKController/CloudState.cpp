// The account state the cloud client asks for many times: the sync method and account status stored after the
// service's last answer, the user and cloud password in use while a password window is shown, the credential
// dictionaries, the password windows' user pop-ups, and the controller's side of the cloud client's CloudSession.
#include "app/TKController.h"

#include "app/CloudPanelsState.h"
#include "app/StartupPreferenceKeys.h"
#include "cloud/CloudCredentials.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/CloudSession.h"
#include "cloud/TSNRequestManager.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/TKUserDefaults.h"

namespace {

// The visible-window codes that name a cloud password window.
constexpr int kCloudStateChangePasswordPanel = 1;
constexpr int kCloudStateSignInPanel = 2;
constexpr int kCloudStatePasswordPanel = 5;

bool cloudStateSignedIn(int accountStatus)
{
    return accountStatus == TSNRequestManager::kAuthActive
        || accountStatus == TSNRequestManager::kAuthActivationPending;
}

// What the cloud client asks of the controller, from any thread.
class ControllerCloudSession final : public CloudSession {
public:
    explicit ControllerCloudSession(TKController& controller)
        : m_controller(controller)
    {
    }
    QString selectedUserTitleInLoackPanel() override { return m_controller.selectedUserTitleInLoackPanel(); }
    QString cloudSyncPassword() override { return m_controller.cloudSyncPassword(); }
    QString mPassword() override { return m_controller.mPassword(); }
    int visibleWindowCode() override { return m_controller.visibleWindow(); }

private:
    TKController& m_controller;
};

} // namespace

// --- Stored values ---

int TKController::userCloudSyncStatus()
{
    return store().getSyncObjectForKey(CloudKeys::kSyncMethod).toInt();
}

int TKController::userCloudSyncStatusForEmailID(const QString& user)
{
    return store().getSyncObjectForKey(CloudKeys::kSyncMethod, user).toInt();
}

int TKController::userCloudSyncSubscriptionStatus()
{
    return store().getSyncObjectForKey(CloudKeys::kUserSubscriptionStatus).toInt();
}

int TKController::userCloudSyncSubscriptionStatusForEmailID(const QString& user)
{
    return store().getSyncObjectForKey(CloudKeys::kUserSubscriptionStatus, user).toInt();
}

bool TKController::doesUserExistOnCloudServer()
{
    return cloudStateSignedIn(userCloudSyncSubscriptionStatus());
}

bool TKController::doesUserExistOnCloudServerForEmailID(const QString& user)
{
    return cloudStateSignedIn(userCloudSyncSubscriptionStatusForEmailID(user));
}

bool TKController::doesPasswordChangedOnTheCloudServer()
{
    return doesUserExistOnCloudServer() && store().valueForKey(CloudKeys::kResetPassword).toInt() == 1;
}

void TKController::resetInitialChangePwdFlag()
{
    store().setValue(0, CloudKeys::kResetPassword);
}

bool TKController::shouldDisplayHideButton()
{
    return userCloudSyncStatus() == SyncMethod::kCloud;
}

// --- The user and password in use ---

QString TKController::selectedUserTitleInLoackPanel()
{
    const int window = visibleWindow();
    if (window == kCloudStateChangePasswordPanel || window == kCloudStatePasswordPanel)
        return m_cloudPanels->lockPanelUser();
    return facade().getDefaultUser();
}

QString TKController::cloudSyncPassword()
{
    if (visibleWindow() == kCloudStateSignInPanel)
        return m_cloudPanels->signInPassword();
    return mPassword();
}

// --- Credential dictionaries ---

QVariantMap TKController::getloginDictionaryWithUserName(const QString& user, const QString& password)
{
    return CloudCredentials::loginDictionary(user, password);
}

QVariantMap TKController::getCurrentEncryptedUserNamePasswordDictionary()
{
    return getloginDictionaryWithUserName(selectedUserTitleInLoackPanel(), cloudSyncPassword());
}

QVariantMap TKController::getAppDetail()
{
    return CloudCredentials::appDetail(selectedUserTitleInLoackPanel(), cloudSyncPassword(), userCloudSyncStatus());
}

int TKController::randomIntegerBetween(int a, int b)
{
    return CloudCredentials::randomIntegerBetween(a, b);
}

int TKController::randomInteger()
{
    return CloudCredentials::randomInteger();
}

// --- The password windows' user pop-ups ---

void TKController::addItemsWithTitlesInmUserPopupButton(const QStringList& names)
{
    m_cloudPanels->addItemsWithTitles(names);
}

void TKController::selectItemWithTitleInmUserPopupButton(const QString& name)
{
    m_cloudPanels->selectItemWithTitle(name);
}

// --- The web client ---

QString TKController::browserLoginUrl()
{
    return CloudCredentials::browserLoginUrl();
}

QString TKController::stringWithPercentEscape(const QString& text)
{
    return CloudCredentials::stringWithPercentEscape(text);
}

// --- The cloud client's session ---

void TKController::installCloudSession()
{
    if (!m_cloudSession)
        m_cloudSession = std::make_unique<ControllerCloudSession>(*this);
    CloudSession::install(m_cloudSession.get());
}

void TKController::uninstallCloudSession()
{
    // A test may have installed its own session over ours; that one stays.
    CloudSession* was = CloudSession::install(nullptr);
    if (was != m_cloudSession.get())
        CloudSession::install(was);
    m_cloudSession.reset();
}
