#include "cloud/TSNRequestManager.h"

#include "platform/NotificationCenter.h"

void TSNRequestManager::postNotificationNameWithDictionary(const QVariantMap& info)
{
    NotificationCenter::defaultCenter().post(kCloudSyncStatusChanges, info);
}

void TSNRequestManager::postStatus(int isSuccessfully, CloudOperation operationType)
{
    postNotificationNameWithDictionary({{kIsSuccessfully, isSuccessfully}, {kOperationType, int(operationType)}});
}
