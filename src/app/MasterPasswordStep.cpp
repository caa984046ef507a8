#include "app/MasterPasswordStep.h"

namespace MasterPasswordStep {

Road choose(const State& state)
{
    if (state.firstRunCompleted) {
        if (!state.databaseUpdated)
            return Road::FirstPasswordAfterRun;
        if (state.shouldRunSetupWizard == false)
            return Road::LockPanel;
        return Road::Nothing;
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

} // namespace MasterPasswordStep
