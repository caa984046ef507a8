#include "cloud/TSNRequestManager.h"

#include "cloud/CloudPreferenceKeys.h"
#include "model/TKUserDefaults.h"
#include "platform/AlertPresenter.h"
#include "platform/CloudSettings.h"
#include "platform/ReachabilityMonitor.h"

bool TSNRequestManager::isNetworkReachable()
{
    return CloudSettings::current().isConfigured()
        && ReachabilityMonitor::shared().currentReachabilityStatus() == ReachabilityMonitor::Status::Reachable;
}

bool TSNRequestManager::isNetworkAvalable()
{
    if (!CloudSettings::current().isConfigured()) {
        TKRunAlertPanel(kNetworkAlertTitle, kNotConfiguredMessage, kNetworkAlertButton);
        return false;
    }
    if (ReachabilityMonitor::shared().currentReachabilityStatus() != ReachabilityMonitor::Status::Reachable) {
        TKRunAlertPanel(kNetworkAlertTitle, kNoConnectionMessage, kNetworkAlertButton);
        return false;
    }
    return true;
}

bool TSNRequestManager::shouldPerformCloudSync()
{
    TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
    return store.getSyncObjectForKey(CloudKeys::kSyncMethod).toInt() == kSyncMethodCloud
        && store.getSyncObjectForKey(CloudKeys::kUserSubscriptionStatus).toInt() == int(CloudAuth::Active);
}
