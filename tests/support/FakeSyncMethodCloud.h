#pragma once

#include "lock/SyncMethodCloud.h"
#include "model/SettingsKeys.h"
#include "model/TKUserDefaults.h"

#include <QString>
#include <QStringList>

// A cloud stand-in for the settings screens' tests: records every call by name and answers as the test sets it.
// An accepted method change stores the new method for the current user, as the service's answer would. Installed
// while it lives.
class FakeSyncMethodCloud : public SyncMethodCloud {
public:
    FakeSyncMethodCloud() { m_previous = SyncMethodCloudHook::install(this); }
    ~FakeSyncMethodCloud() override { SyncMethodCloudHook::install(m_previous); }
    FakeSyncMethodCloud(const FakeSyncMethodCloud&) = delete;
    FakeSyncMethodCloud& operator=(const FakeSyncMethodCloud&) = delete;

    bool isNetworkAvalable() override
    {
        calls << QStringLiteral("isNetworkAvalable");
        return networkAvailable;
    }
    int userCloudSyncStatus() override
    {
        return TKUserDefaults::standardUserDefaults().getSyncObjectForKey(SettingsKeys::kSyncMethod).toInt();
    }
    bool updateSyncMethodOnServer(int method, const QString& user, const QString& password) override
    {
        calls << QStringLiteral("updateSyncMethodOnServer %1").arg(method);
        lastUser = user;
        lastPassword = password;
        return answer(method);
    }
    bool deleteAccountWithEmailID(const QString& user, const QString& password, int syncMethod) override
    {
        calls << QStringLiteral("deleteAccountWithEmailID %1").arg(syncMethod);
        lastUser = user;
        lastPassword = password;
        return answer(syncMethod);
    }
    void syncAllrecordsWithCloud() override { calls << QStringLiteral("syncAllrecordsWithCloud"); }
    void authenticateUser() override { calls << QStringLiteral("authenticateUser"); }
    void userCloudStatus(bool enableOffline) override
    {
        calls << QStringLiteral("userCloudStatus %1").arg(enableOffline ? "YES" : "NO");
    }
    void updateUserCloudSyncStatusAsynchronouslyForEmailId(const QString& user, bool enableOfflineMode) override
    {
        lastUser = user;
        calls << QStringLiteral("updateUserCloudSyncStatusAsynchronously %1").arg(enableOfflineMode ? "YES" : "NO");
    }
    QString browserLoginUrl() override { return loginUrl; }
    QString webClientSyncPageUrl() override { return syncPageUrl; }
    void showProgressWindowWithWindow(QWidget*) override { calls << QStringLiteral("showProgressWindowWithWindow"); }
    void dismissProgressWindow() override { calls << QStringLiteral("dismissProgressWindow"); }
    void updateWifiSyncStatus() override { calls << QStringLiteral("updateWifiSyncStatus"); }
    void updateTables() override { calls << QStringLiteral("updateTables"); }

    bool networkAvailable = true;
    bool serviceAccepts = true;
    QString loginUrl;
    QString syncPageUrl;
    QStringList calls;
    QString lastUser;
    QString lastPassword;

private:
    bool answer(int method)
    {
        if (!serviceAccepts)
            return false;
        TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
        store.setSyncValue(method, SettingsKeys::kSyncMethod);
        return true;
    }

    SyncMethodCloud* m_previous = nullptr;
};
