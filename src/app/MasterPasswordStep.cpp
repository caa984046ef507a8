#include "app/MasterPasswordStep.h"

namespace MasterPasswordStep {

Road choose(const State& state)
{
    if (state.firstRunCompleted) {
        if (!state.databaseUpdated)
            return Road::FirstPasswordAfterRun;
        if (state.shouldRunSetupWizard == false)
            return Road::LockPanel;
        // The password was set up but the set-up never finished: an open database with a password must not be
        // shown without it, and the set-up must end.
        return Road::ResumeSetup;
    }
    if (state.oldDatabaseFile)
        return Road::OldDatabaseUpgrade;
    if (state.databaseHasPassword && state.databaseUpdated)
        return Road::ProtectedLockPanel;
    if (state.olderEditionUsersImported)
        return Road::OlderEditionLockPanel;
    if (state.userExistsOnCloudServer)
        return Road::CloudSignIn;
    return Road::FirstPassword;
}

bool resumesSetup(Road road, const State& state)
{
    return road == Road::ResumeSetup || (road == Road::ProtectedLockPanel && state.shouldRunSetupWizard != false);
}

} // namespace MasterPasswordStep
