// The controller's side of the settings screens' sync-method change, through the request manager. Where no cloud
// service is configured a local user still moves between Wi-Fi and no synchronisation: the method is stored as the
// service's answer would store it, and a move to cloud synchronisation is refused.
#include "app/TKController.h"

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
bool syncMethodChangeLocally(TKUserDefaults& store, int method, const QString& user)
{
    if (!isLocalMethod(method))
        return false;
    store.setSyncValue(method, StartupKeys::kSyncMethod, user);
    return true;
}

// Hands the screens' calls to the controller.
class ControllerSyncMethodCloud : public SyncMethodCloud {
public:
    explicit ControllerSyncMethodCloud(TKController& controller)
        : m_controller(controller)
    {
    }

    // A local-only installation moves between Wi-Fi and no synchronisation without a service (nothing is sent, and
    // the move to the cloud is refused by updateSyncMethodOnServer); with a service the change needs a connection.
    bool isNetworkAvalable() override
    {
        return !CloudSettings::current().isConfigured() || TSNRequestManager::isNetworkAvalable();
    }
    int userCloudSyncStatus() override { return m_controller.userCloudSyncStatus(); }
    bool updateSyncMethodOnServer(int method, const QString& user, const QString& password) override
    {
        return m_controller.updateSyncMethodOnServer(method, user, password);
    }
    bool deleteAccountWithEmailID(const QString& user, const QString& password, int syncMethod) override
    {
        return m_controller.deleteAccountWithEmailID(user, password, syncMethod);
    }
    void syncAllrecordsWithCloud() override { m_controller.syncAllrecordsWithCloud(); }
    void authenticateUser() override { m_controller.authenticateUser(); }
    void userCloudStatus(bool enableOffline) override { m_controller.userCloudStatusWithOfflineChoice(enableOffline); }
    void updateUserCloudSyncStatusAsynchronouslyForEmailId(const QString& user, bool enableOfflineMode) override
    {
        m_controller.updateUserCloudSyncStatusAsynchronouslyForEmailId(user, enableOfflineMode);
    }
    QString browserLoginUrl() override { return m_controller.cloudAccount().browserLoginUrl(); }
    QString webClientSyncPageUrl() override { return m_controller.webClientSyncPageUrl(); }
    void showProgressWindowWithWindow(QWidget* window) override
    {
        m_controller.cloudAccount().showProgressWindowWithWindow(window);
    }
    void dismissProgressWindow() override { m_controller.cloudAccount().dismissProgressWindow(); }
    void updateWifiSyncStatus() override { m_controller.updateWifiSyncStatus(); }
    void updateTables() override { m_controller.updateTables(); }

private:
    TKController& m_controller;
};

} // namespace

void TKController::installSyncMethodChange()
{
    if (!m_syncMethodCloud)
        m_syncMethodCloud = new ControllerSyncMethodCloud(*this);
    SyncMethodCloudHook::install(m_syncMethodCloud);
    TSNSyncSettingsViewController::installInSettingsScreen();
}

void TKController::uninstallSyncMethodChange()
{
    if (SyncMethodCloudHook::install(nullptr) != m_syncMethodCloud && m_syncMethodCloud)
        qWarning("sync method change: another controller's cloud calls were installed");
    delete m_syncMethodCloud;
    m_syncMethodCloud = nullptr;
}

bool TKController::updateSyncMethodOnServer(int method, const QString& user, const QString& password)
{
    noteStep(QStringLiteral("updateSyncMethodOnServer"));
    if (!CloudSettings::current().isConfigured())
        return syncMethodChangeLocally(store(), method, user);
    return TSNRequestManager::sharedRequestManager().updateSyncMethodOnServer(method, user, password);
}

bool TKController::deleteAccountWithEmailID(const QString& user, const QString& password, int syncMethod)
{
    noteStep(QStringLiteral("deleteAccountWithEmailID"));
    if (!CloudSettings::current().isConfigured())
        return syncMethodChangeLocally(store(), syncMethod, user);
    return TSNRequestManager::sharedRequestManager().deleteAccountWithEmailID(user, password, syncMethod);
}

void TKController::userCloudStatusWithOfflineChoice(bool enableOffline)
{
    noteStep(QStringLiteral("userCloudStatus"));
    TSNRequestManager& manager = TSNRequestManager::sharedRequestManager();
    if (enableOffline)
        manager.authenticateUserWithDetails(TSNRequestManager::sessionLoginDictionary(), true);
    else
        manager.authenticateUserWithDetails(TSNRequestManager::sessionLoginDictionary());
}

void TKController::updateUserCloudSyncStatusAsynchronouslyForEmailId(const QString& user, bool enableOfflineMode)
{
    noteStep(QStringLiteral("updateUserCloudSyncStatusAsynchronouslyForEmailId"));
    TSNRequestManager::sharedRequestManager().updateUserCloudSyncStatusAsynchronouslyForEmailId(
        user, enableOfflineMode);
}

QString TKController::webClientSyncPageUrl()
{
    return CloudSettings::current().baseAddress;
}
