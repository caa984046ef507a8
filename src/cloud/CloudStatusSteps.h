#pragma once

#include <vector>

// What the application does when a request of the cloud client has been answered ("kCloudSyncStatusChanges", with
// "kOperationType" and "kIsSuccessfully") or a sign-in was refused for wrong credentials ("TSNPasswordChanged"):
// by the user's sync method, the kind of request and its code. The application carries the steps out in order on
// its main thread; each step names one of its members.
namespace CloudStatusSteps {

enum class Step {
    UserAuthenticated, // argument: 1 signed in, 0 not
    AskForCloudPassword, // the cloud password-change panel, kAskForPasswordDelayMs later
    ChangePassword, // argument: the outcome handed to the password window waiting for it
    SaveAppDetail, // the application details an upgraded installation still owes the service
    ReloadTables, // the record tables
    SaveDatabase, // the database and the preferences
    RefreshAfterDownload, // the main window after the service's changes arrived, selections kept
    RefreshAfterIconUpload, // updateUIAfterCloudSync
    InterfaceUpdate, // updateCloudSyncTheUIWithDictionary
    CloudSettingsLayout, // argument: 1 laid out for an active cloud account, 0 not
    HideSyncButton, // argument: 1 hidden, 0 shown
    AccountMenuItems, // the File menu's account and Cloud Sync items, by the sync method
    SyncComplete, // the indicators go idle once no request remains
};

struct Action {
    Step step;
    int argument = 0;
    friend bool operator==(const Action&, const Action&) = default;
};

// The refused sign-in's panel waits this long, so that the answer's own alerts come first.
inline constexpr int kAskForPasswordDelayMs = 400;

// Account status codes that count as signed in: valid, and valid with the e-mail activation pending.
bool isSignedIn(int accountStatus);

// Every step for a report, the account menu items and the final idle check included.
std::vector<Action> forReport(int syncMethod, int operationType, int code, bool upgradeNeeded);
// The steps of the interface update alone.
std::vector<Action> interfaceUpdate(int syncMethod, int operationType, int code);
// The steps for a sign-in refused for wrong credentials.
std::vector<Action> forRefusedPassword();

} // namespace CloudStatusSteps
