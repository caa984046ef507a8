// The account state the cloud client asks for many times: the sync method and account status stored after the
// service's last answer, the user and cloud password in use while a password window is shown, the credential
// dictionaries, the password windows' user pop-ups, and the cloud client's CloudSession.
#include "app/CloudAccount.h"

#include "app/CloudAccount/SharedStores.h"
#include "app/CloudAccountHost.h"
#include "app/CloudPanelsState.h"
#include "app/PasswordPanelKeys.h"
#include "app/StartupPreferenceKeys.h"
#include "cloud/CloudCredentials.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/CloudSession.h"
#include "cloud/CloudStatusSteps.h"
#include "facade/SessionPassword.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "lock/CloudSignInPanel.h"
#include "lock/CloudSyncChangePasswordPanel.h"
#include "lock/CloudSyncPasswordPanel.h"
#include "lock/PatternDelegates.h"
#include "lock/SyncMethodCloud.h"
#include "model/SettingsKeys.h"
#include "model/TKUserDefaults.h"
#include "platform/Scheduler.h"

using CloudAccountStores::facade;
using CloudAccountStores::store;

CloudAccount::CloudAccount(CloudAccountHost& host, const SessionPassword& session, QObject* parent)
    : QObject(parent)
    , m_host(host)
    , m_session(session)
    , m_cloudPanels(new CloudPanelsState(this))
{
    CloudSession::install(this);
}

namespace {

std::function<std::unique_ptr<CloudAccount>(CloudAccountHost&, const SessionPassword&)>& accountMaker()
{
    static std::function<std::unique_ptr<CloudAccount>(CloudAccountHost&, const SessionPassword&)> maker;
    return maker;
}

} // namespace

std::unique_ptr<CloudAccount> CloudAccount::make(CloudAccountHost& host, const SessionPassword& session)
{
    if (accountMaker())
        return accountMaker()(host, session);
    return std::make_unique<CloudAccount>(host, session);
}

void CloudAccount::setMakerForTesting(
    std::function<std::unique_ptr<CloudAccount>(CloudAccountHost&, const SessionPassword&)> maker)
{
    accountMaker() = std::move(maker);
}

CloudAccount::~CloudAccount()
{
    // What the pass's worker hands back is dropped with the account; the worker itself is waited for.
    endCloudSyncWork();
    uninstallSyncMethodChange();
    delete m_activitySheet.data();
    for (const Scheduler::CallId id : m_scheduledCalls)
        Scheduler::instance().cancel(id);
    // A test may have installed its own session over this one; that one stays.
    CloudSession* was = CloudSession::install(nullptr);
    if (was != this)
        CloudSession::install(was);
}

void CloudAccount::schedule(std::int64_t delayMs, std::function<void()> call)
{
    m_scheduledCalls.push_back(Scheduler::instance().callAfter(delayMs, std::move(call)));
}

void CloudAccount::onAccountThread(std::function<void()> work)
{
    // Queued to the account, so work still waiting when it goes is dropped with it.
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

// --- Stored values ---

int CloudAccount::userCloudSyncStatus()
{
    return store().getSyncObjectForKey(CloudKeys::kSyncMethod).toInt();
}

int CloudAccount::userCloudSyncStatusForEmailID(const QString& user)
{
    return store().getSyncObjectForKey(CloudKeys::kSyncMethod, user).toInt();
}

int CloudAccount::userCloudSyncSubscriptionStatus()
{
    return store().getSyncObjectForKey(CloudKeys::kUserSubscriptionStatus).toInt();
}

int CloudAccount::userCloudSyncSubscriptionStatusForEmailID(const QString& user)
{
    return store().getSyncObjectForKey(CloudKeys::kUserSubscriptionStatus, user).toInt();
}

bool CloudAccount::doesUserExistOnCloudServer()
{
    return CloudStatusSteps::isSignedIn(userCloudSyncSubscriptionStatus());
}

bool CloudAccount::doesUserExistOnCloudServerForEmailID(const QString& user)
{
    return CloudStatusSteps::isSignedIn(userCloudSyncSubscriptionStatusForEmailID(user));
}

bool CloudAccount::doesPasswordChangedOnTheCloudServer()
{
    return doesUserExistOnCloudServer() && store().valueForKey(CloudKeys::kResetPassword).toInt() == 1;
}

void CloudAccount::resetInitialChangePwdFlag()
{
    store().setValue(0, CloudKeys::kResetPassword);
}

bool CloudAccount::shouldDisplayHideButton()
{
    return userCloudSyncStatus() == SyncMethod::kCloud;
}

// --- The user and password in use ---

QString CloudAccount::selectedUserTitleInLoackPanel()
{
    const int window = m_host.visibleWindow();
    if (window == PasswordPanelKeys::kCloudPasswordChangeVisible || window == PasswordPanelKeys::kCloudPasswordVisible)
        return m_cloudPanels->lockPanelUser();
    return facade().getDefaultUser();
}

// The session's password alone: the sign-in panel hands its password to the sign-in request, and to the session once
// the service accepted it, so no other request ever sends a password typed there.
QString CloudAccount::cloudSyncPassword()
{
    return mPassword();
}

// --- Credential dictionaries ---

QVariantMap CloudAccount::getloginDictionaryWithUserName(const QString& user, const QString& password)
{
    return CloudCredentials::loginDictionary(user, password);
}

QVariantMap CloudAccount::getCurrentEncryptedUserNamePasswordDictionary()
{
    return getloginDictionaryWithUserName(selectedUserTitleInLoackPanel(), cloudSyncPassword());
}

QVariantMap CloudAccount::getAppDetail()
{
    return CloudCredentials::appDetail(selectedUserTitleInLoackPanel(), cloudSyncPassword(), userCloudSyncStatus());
}

int CloudAccount::randomIntegerBetween(int a, int b)
{
    return CloudCredentials::randomIntegerBetween(a, b);
}

int CloudAccount::randomInteger()
{
    return CloudCredentials::randomInteger();
}

// --- The password windows' user pop-ups ---

void CloudAccount::addItemsWithTitlesInmUserPopupButton(const QStringList& names)
{
    m_cloudPanels->addItemsWithTitles(names);
}

void CloudAccount::selectItemWithTitleInmUserPopupButton(const QString& name)
{
    m_cloudPanels->selectItemWithTitle(name);
}

// --- The web client ---

QString CloudAccount::browserLoginUrl()
{
    return CloudCredentials::browserLoginUrl();
}

QString CloudAccount::stringWithPercentEscape(const QString& text)
{
    return CloudCredentials::stringWithPercentEscape(text);
}

// --- The cloud client's session ---

QString CloudAccount::mPassword()
{
    return m_session.sessionPassword().value_or(QString());
}

int CloudAccount::visibleWindowCode()
{
    return m_host.visibleWindow();
}
