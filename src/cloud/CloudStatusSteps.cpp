#include "cloud/CloudStatusSteps.h"

#include "cloud/TSNRequestManager.h"
#include "model/SettingsKeys.h"

namespace CloudStatusSteps {

namespace {

using Manager = TSNRequestManager;

bool cloudStatusIsOtherMethod(int syncMethod)
{
    return syncMethod == SyncMethod::kWiFiOnly || syncMethod == SyncMethod::kNone;
}

// A password window waiting for the answer to a change always gets it, whatever the method and the code: without
// it the window would keep its progress sheet for good. The window itself decides whether it waits.
void cloudStatusPasswordChangeAnswer(std::vector<Action>& steps, int operationType, int code)
{
    if (operationType == Manager::kOperationPasswordChange)
        steps.push_back({Step::ChangePassword, code});
    else if (operationType == Manager::kOperationAccountAnswer)
        steps.push_back({Step::ChangePassword, isSignedIn(code) ? 1 : 0});
}

// The sign-in made with a new password: the account's state, the waiting window's answer and, for an upgraded
// installation, the application details. An unknown account changes no state.
void cloudStatusAccountAnswer(std::vector<Action>& steps, int code, bool upgradeNeeded)
{
    if (code == Manager::kAuthNoSuchUser) {
        cloudStatusPasswordChangeAnswer(steps, Manager::kOperationAccountAnswer, code);
        return;
    }
    steps.push_back({Step::UserAuthenticated, isSignedIn(code) ? 1 : 0});
    cloudStatusPasswordChangeAnswer(steps, Manager::kOperationAccountAnswer, code);
    if (upgradeNeeded)
        steps.push_back({Step::SaveAppDetail});
}

// A sign-in's answer: the account's state and, for wrong credentials, the panel asking for the changed password.
void cloudStatusSignIn(std::vector<Action>& steps, int code)
{
    steps.push_back({Step::UserAuthenticated, isSignedIn(code) ? 1 : 0});
    if (code == Manager::kAuthWrongCredentials)
        steps.push_back({Step::AskForCloudPassword});
}

// The answers every sync method with an account takes alike; false for the other types.
bool cloudStatusAccountSteps(std::vector<Action>& steps, int operationType, int code, bool upgradeNeeded)
{
    switch (operationType) {
    case Manager::kOperationLogin:
        if (code != Manager::kAuthNoSuchUser)
            cloudStatusSignIn(steps, code);
        return true;
    case Manager::kOperationSignUp:
        steps.push_back({Step::UserAuthenticated, isSignedIn(code) ? 1 : 0});
        return true;
    case Manager::kOperationPasswordChange:
        cloudStatusPasswordChangeAnswer(steps, operationType, code);
        return true;
    case Manager::kOperationPasswordChangedElsewhere:
        steps.push_back({Step::AskForCloudPassword});
        return true;
    case Manager::kOperationAccountAnswer:
        cloudStatusAccountAnswer(steps, code, upgradeNeeded);
        return true;
    default:
        return false;
    }
}

void cloudStatusForCloudUser(std::vector<Action>& steps, int operationType, int code, bool upgradeNeeded)
{
    if (cloudStatusAccountSteps(steps, operationType, code, upgradeNeeded)) {
        if (operationType == Manager::kOperationLogin || operationType == Manager::kOperationSignUp)
            steps.push_back({Step::InterfaceUpdate});
        return;
    }
    switch (operationType) {
    case Manager::kOperationDownload:
        steps.push_back({Step::InterfaceUpdate});
        steps.push_back({Step::RefreshAfterDownload});
        break;
    case Manager::kOperationIconsDownloaded:
        steps.push_back({Step::ReloadTables});
        break;
    case Manager::kOperationIconsUploaded:
        steps.push_back({Step::SaveDatabase});
        break;
    default:
        break;
    }
}

void cloudStatusForOtherUser(std::vector<Action>& steps, int operationType, int code, bool upgradeNeeded)
{
    if (!cloudStatusAccountSteps(steps, operationType, code, upgradeNeeded)
        && operationType == Manager::kOperationIconsUploaded) {
        steps.push_back({Step::SaveDatabase});
        steps.push_back({Step::RefreshAfterIconUpload});
    }
    steps.push_back({Step::InterfaceUpdate});
}

void cloudStatusFinalSteps(std::vector<Action>& steps)
{
    steps.push_back({Step::AccountMenuItems});
    steps.push_back({Step::SyncComplete});
}

} // namespace

bool isSignedIn(int accountStatus)
{
    return accountStatus == Manager::kAuthActive || accountStatus == Manager::kAuthActivationPending;
}

std::vector<Action> forReport(int syncMethod, int operationType, int code, bool upgradeNeeded)
{
    std::vector<Action> steps;
    if (syncMethod == SyncMethod::kCloud)
        cloudStatusForCloudUser(steps, operationType, code, upgradeNeeded);
    else if (cloudStatusIsOtherMethod(syncMethod))
        cloudStatusForOtherUser(steps, operationType, code, upgradeNeeded);
    else
        cloudStatusPasswordChangeAnswer(steps, operationType, code);
    cloudStatusFinalSteps(steps);
    return steps;
}

std::vector<Action> interfaceUpdate(int syncMethod, int operationType, int code)
{
    if (cloudStatusIsOtherMethod(syncMethod))
        return {{Step::CloudSettingsLayout, 0}, {Step::HideSyncButton, 1}};
    if (syncMethod != SyncMethod::kCloud)
        return {};
    if (operationType != Manager::kOperationLogin && operationType != Manager::kOperationSignUp
        && operationType != Manager::kOperationDownload)
        return {};
    if (code == Manager::kAuthActive)
        return {{Step::CloudSettingsLayout, 1}, {Step::HideSyncButton, 0}};
    if (code == Manager::kAuthActivationPending)
        return {{Step::CloudSettingsLayout, 0}, {Step::HideSyncButton, 0}};
    return {{Step::CloudSettingsLayout, 0}};
}

std::vector<Action> forRefusedPassword()
{
    std::vector<Action> steps{{Step::AskForCloudPassword}};
    cloudStatusFinalSteps(steps);
    return steps;
}

} // namespace CloudStatusSteps
