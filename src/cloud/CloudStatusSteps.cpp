#include "cloud/CloudStatusSteps.h"

#include "cloud/CloudCodes.h"
#include "model/SettingsKeys.h"

namespace CloudStatusSteps {

namespace {

bool cloudStatusIsOtherMethod(int syncMethod)
{
    return syncMethod == SyncMethod::kWiFiOnly || syncMethod == SyncMethod::kNone;
}

// A password window waiting for the answer to a change always gets it, whatever the method and the code: without
// it the window would keep its progress sheet for good. The window itself decides whether it waits.
void cloudStatusPasswordChangeAnswer(std::vector<Action>& steps, CloudOperation operationType, int code)
{
    if (operationType == CloudOperation::PasswordChange)
        steps.push_back({Step::ChangePassword, code});
    else if (operationType == CloudOperation::AccountAnswer)
        steps.push_back({Step::ChangePassword, isSignedIn(code) ? 1 : 0});
}

// The sign-in made with a new password: the account's state, the waiting window's answer and, for an upgraded
// installation, the application details. An unknown account changes no state.
void cloudStatusAccountAnswer(std::vector<Action>& steps, int code, bool upgradeNeeded)
{
    if (code == int(CloudAuth::NoSuchUser)) {
        cloudStatusPasswordChangeAnswer(steps, CloudOperation::AccountAnswer, code);
        return;
    }
    steps.push_back({Step::UserAuthenticated, isSignedIn(code) ? 1 : 0});
    cloudStatusPasswordChangeAnswer(steps, CloudOperation::AccountAnswer, code);
    if (upgradeNeeded)
        steps.push_back({Step::SaveAppDetail});
}

// A sign-in's answer: the account's state and, for wrong credentials, the panel asking for the changed password.
void cloudStatusSignIn(std::vector<Action>& steps, int code)
{
    steps.push_back({Step::UserAuthenticated, isSignedIn(code) ? 1 : 0});
    if (code == int(CloudAuth::WrongCredentials))
        steps.push_back({Step::AskForCloudPassword});
}

// The answers every sync method with an account takes alike; false for the other types.
bool cloudStatusAccountSteps(std::vector<Action>& steps, CloudOperation operationType, int code, bool upgradeNeeded)
{
    switch (operationType) {
    case CloudOperation::Login:
        if (code != int(CloudAuth::NoSuchUser))
            cloudStatusSignIn(steps, code);
        return true;
    case CloudOperation::SignUp:
        steps.push_back({Step::UserAuthenticated, isSignedIn(code) ? 1 : 0});
        return true;
    case CloudOperation::PasswordChange:
        cloudStatusPasswordChangeAnswer(steps, operationType, code);
        return true;
    case CloudOperation::PasswordChangedElsewhere:
        steps.push_back({Step::AskForCloudPassword});
        return true;
    case CloudOperation::AccountAnswer:
        cloudStatusAccountAnswer(steps, code, upgradeNeeded);
        return true;
    default:
        return false;
    }
}

void cloudStatusForCloudUser(std::vector<Action>& steps, CloudOperation operationType, int code, bool upgradeNeeded)
{
    if (cloudStatusAccountSteps(steps, operationType, code, upgradeNeeded)) {
        if (operationType == CloudOperation::Login || operationType == CloudOperation::SignUp)
            steps.push_back({Step::InterfaceUpdate});
        return;
    }
    switch (operationType) {
    case CloudOperation::Download:
        steps.push_back({Step::InterfaceUpdate});
        steps.push_back({Step::RefreshAfterDownload});
        break;
    case CloudOperation::IconsDownloaded:
        steps.push_back({Step::ReloadTables});
        break;
    case CloudOperation::IconsUploaded:
        steps.push_back({Step::SaveDatabase});
        break;
    default:
        break;
    }
}

void cloudStatusForOtherUser(std::vector<Action>& steps, CloudOperation operationType, int code, bool upgradeNeeded)
{
    if (!cloudStatusAccountSteps(steps, operationType, code, upgradeNeeded)
        && operationType == CloudOperation::IconsUploaded) {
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
    return accountStatus == int(CloudAuth::Active) || accountStatus == int(CloudAuth::ActivationPending);
}

std::vector<Action> forReport(int syncMethod, int reportType, int code, bool upgradeNeeded)
{
    const auto operationType = CloudOperation(reportType);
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

std::vector<Action> interfaceUpdate(int syncMethod, int reportType, int code)
{
    const auto operationType = CloudOperation(reportType);
    if (cloudStatusIsOtherMethod(syncMethod))
        return {{Step::CloudSettingsLayout, 0}, {Step::HideSyncButton, 1}};
    if (syncMethod != SyncMethod::kCloud)
        return {};
    if (operationType != CloudOperation::Login && operationType != CloudOperation::SignUp
        && operationType != CloudOperation::Download)
        return {};
    if (code == int(CloudAuth::Active))
        return {{Step::CloudSettingsLayout, 1}, {Step::HideSyncButton, 0}};
    if (code == int(CloudAuth::ActivationPending))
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
