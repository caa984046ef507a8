#include "lock/SyncMethodCloud.h"

#include "facade/HookSlot.h"
#include "model/SettingsKeys.h"
#include "model/TKUserDefaults.h"

namespace {

// Without the controller: no service to reach, the stored method, nothing sent.
class NoSyncMethodCloud : public SyncMethodCloud {
public:
    bool isNetworkAvalable() override { return false; }
    int userCloudSyncStatus() override
    {
        return TKUserDefaults::standardUserDefaults().getSyncObjectForKey(SettingsKeys::kSyncMethod).toInt();
    }
    bool updateSyncMethodOnServer(int, const QString&, const QString&) override { return false; }
    bool deleteAccountWithEmailID(const QString&, const QString&, int) override { return false; }
    void syncAllrecordsWithCloud() override { }
    void authenticateUser() override { }
    void userCloudStatus(bool) override { }
    void updateUserCloudSyncStatusAsynchronouslyForEmailId(const QString&, bool) override { }
    QString browserLoginUrl() override { return QString(); }
    QString webClientSyncPageUrl() override { return QString(); }
    void showProgressWindowWithWindow(QWidget*) override { }
    void dismissProgressWindow() override { }
    void updateWifiSyncStatus() override { }
    void updateTables() override { }
};

HookSlot<SyncMethodCloud> g_cloud;

} // namespace

SyncMethodCloud* SyncMethodCloudHook::install(SyncMethodCloud* cloud)
{
    return g_cloud.install(cloud);
}

SyncMethodCloud& syncMethodCloud()
{
    static NoSyncMethodCloud none;
    SyncMethodCloud* installed = g_cloud.get();
    return installed ? *installed : none;
}
