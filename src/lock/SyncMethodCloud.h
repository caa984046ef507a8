#pragma once

#include <QString>

class QWidget;

// What the sync-method change and the sync settings screens ask of the cloud client and the application controller.
// The controller installs its implementation at start-up; until then (and in tools that install none) the network
// counts as unavailable, the method is read from the store, and every other call does nothing and answers false.
class SyncMethodCloud {
public:
    virtual ~SyncMethodCloud() = default;

    // Whether the service can be reached; when not, the implementation tells the person so in its own alert.
    virtual bool isNetworkAvalable() = 0;
    // The current user's stored method ("syncMethod": 1 cloud, 2 Wi-Fi, 3 none, 0 not chosen).
    virtual int userCloudSyncStatus() = 0;
    // Synchronous requests: answer whether the service accepted them (it stores the method it answers).
    virtual bool updateSyncMethodOnServer(int method, const QString& user, const QString& password) = 0;
    virtual bool deleteAccountWithEmailID(const QString& user, const QString& password, int syncMethod) = 0;
    // Marks every stored item for the next upload.
    virtual void syncAllrecordsWithCloud() = 0;
    // Starts the sign-in on a thread of its own; answers at once.
    virtual void authenticateUser() = 0;
    // Starts the asynchronous sign-in in its online or offline form.
    virtual void userCloudStatus(bool enableOffline) = 0;
    // Queues the update of the account's offline flag.
    virtual void updateUserCloudSyncStatusAsynchronouslyForEmailId(const QString& user, bool enableOfflineMode) = 0;
    // The cloud web client's sign-in page; empty when no service is configured.
    virtual QString browserLoginUrl() = 0;
    // The cloud web client's synchronisation page; empty when no service is configured.
    virtual QString webClientSyncPageUrl() = 0;
    // The progress sheet shown on a window while a synchronous request runs, and its end.
    virtual void showProgressWindowWithWindow(QWidget* window) = 0;
    virtual void dismissProgressWindow() = 0;
    // Device synchronisation follows the method.
    virtual void updateWifiSyncStatus() = 0;
    // The main window's lists are refreshed.
    virtual void updateTables() = 0;
};

namespace SyncMethodCloudHook {
// Installs the implementation (not owned) and answers the one it replaces; none returns to the built-in answers.
SyncMethodCloud* install(SyncMethodCloud* cloud);
} // namespace SyncMethodCloudHook

// The installed implementation, or the built-in one described above.
SyncMethodCloud& syncMethodCloud();
