// The account's side of the settings screens' sync-method change, through the request manager. Where no cloud
// service is configured a local user still moves between Wi-Fi and no synchronisation: the method is stored as the
// service's answer would store it, and a move to cloud synchronisation is refused.
#include "app/CloudAccount.h"

#include "app/CloudAccountHost.h"
#include "app/StartupPreferenceKeys.h"
#include "cloud/TSNRequestManager.h"
#include "lock/SyncMethodCloud.h"
#include "lock/TSNSyncSettingsViewController.h"
#include "model/TKUserDefaults.h"
#include "platform/CloudSettings.h"

namespace {

bool isLocalMethod(int method)
{
    return method == SyncMethod::kWiFiOnly || method == SyncMethod::kNone;
}

// A local-only installation's method change: Wi-Fi and no synchronisation need no account, the cloud needs the
// service.
bool syncMethodChangeLocally(int method, const QString& user)
{
    if (!isLocalMethod(method))
        return false;
    TKUserDefaults::standardUserDefaults().setSyncValue(method, StartupKeys::kSyncMethod, user);
    return true;
}

// Hands the screens' calls to the account, and what follows a change to the host.
class AccountSyncMethodCloud : public SyncMethodCloud {
public:
    AccountSyncMethodCloud(CloudAccount& account, CloudAccountHost& host)
        : m_account(account)
        , m_host(host)
    {
    }

    // A local-only installation moves between Wi-Fi and no synchronisation without a service (nothing is sent, and
    // the move to the cloud is refused by updateSyncMethodOnServer); with a service the change needs a connection.
    bool isNetworkAvalable() override
    {
        return !CloudSettings::current().isConfigured() || TSNRequestManager::isNetworkAvalable();
    }
    int userCloudSyncStatus() override { return m_account.userCloudSyncStatus(); }
    bool updateSyncMethodOnServer(int method, const QString& user, const QString& password) override
    {
        return m_account.updateSyncMethodOnServer(method, user, password);
    }
    bool deleteAccountWithEmailID(const QString& user, const QString& password, int syncMethod) override
    {
        return m_account.deleteAccountWithEmailID(user, password, syncMethod);
    }
    void syncAllrecordsWithCloud() override { m_account.syncAllrecordsWithCloud(); }
    void authenticateUser() override { m_host.authenticateUser(); }
    void userCloudStatus(bool enableOffline) override
    {
        m_host.noteStep(QStringLiteral("userCloudStatus"));
        TSNRequestManager& manager = TSNRequestManager::sharedRequestManager();
        if (enableOffline)
            manager.authenticateUserWithDetails(TSNRequestManager::sessionLoginDictionary(), true);
        else
            manager.authenticateUserWithDetails(TSNRequestManager::sessionLoginDictionary());
    }
    void updateUserCloudSyncStatusAsynchronouslyForEmailId(const QString& user, bool enableOfflineMode) override
    {
        m_account.updateUserCloudSyncStatusAsynchronouslyForEmailId(user, enableOfflineMode);
    }
    QString browserLoginUrl() override { return m_account.browserLoginUrl(); }
    QString webClientSyncPageUrl() override { return m_account.webClientSyncPageUrl(); }
    void showProgressWindowWithWindow(QWidget* window) override { m_account.showProgressWindowWithWindow(window); }
    void dismissProgressWindow() override { m_account.dismissProgressWindow(); }
    void updateWifiSyncStatus() override { m_host.updateWifiSyncStatus(); }
    void updateTables() override { m_host.updateTables(); }

private:
    CloudAccount& m_account;
    CloudAccountHost& m_host;
};

} // namespace

void CloudAccount::installSyncMethodChange()
{
    if (!m_syncMethodCloud)
        m_syncMethodCloud = std::make_unique<AccountSyncMethodCloud>(*this, m_host);
    SyncMethodCloudHook::install(m_syncMethodCloud.get());
    TSNSyncSettingsViewController::installInSettingsScreen();
}

void CloudAccount::uninstallSyncMethodChange()
{
    if (!m_syncMethodCloud)
        return;
    if (SyncMethodCloudHook::install(nullptr) != m_syncMethodCloud.get())
        qWarning("sync method change: another account's cloud calls were installed");
    m_syncMethodCloud.reset();
}

bool CloudAccount::updateSyncMethodOnServer(int method, const QString& user, const QString& password)
{
    m_host.noteStep(QStringLiteral("updateSyncMethodOnServer"));
    if (!CloudSettings::current().isConfigured())
        return syncMethodChangeLocally(method, user);
    return TSNRequestManager::sharedRequestManager().updateSyncMethodOnServer(method, user, password);
}

bool CloudAccount::deleteAccountWithEmailID(const QString& user, const QString& password, int syncMethod)
{
    m_host.noteStep(QStringLiteral("deleteAccountWithEmailID"));
    if (!CloudSettings::current().isConfigured())
        return syncMethodChangeLocally(syncMethod, user);
    return TSNRequestManager::sharedRequestManager().deleteAccountWithEmailID(user, password, syncMethod);
}

void CloudAccount::updateUserCloudSyncStatusAsynchronouslyForEmailId(const QString& user, bool enableOfflineMode)
{
    m_host.noteStep(QStringLiteral("updateUserCloudSyncStatusAsynchronouslyForEmailId"));
    TSNRequestManager::sharedRequestManager().updateUserCloudSyncStatusAsynchronouslyForEmailId(
        user, enableOfflineMode);
}

QString CloudAccount::webClientSyncPageUrl()
{
    return CloudSettings::current().baseAddress;
}
