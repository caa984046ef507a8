#pragma once

#include <optional>

// The master-password step of start-up chooses one of eight roads from the stored state; the first that matches
// wins. Kept apart from the controller so that the choice can be checked over every combination.
namespace MasterPasswordStep {

// 1 cloud sign-in or first password, final set-up page; 2 lock panel (or the cloud password change); 3 the set-up
// resumed: the lock panel when the database has a password, then the final set-up page; 4 older database upgrade;
// 5 lock panel; 6 lock panel of an older edition's users; 7 cloud sign-in; 8 first password and final set-up page.
enum class Road {
    FirstPasswordAfterRun = 1,
    LockPanel,
    ResumeSetup,
    OldDatabaseUpgrade,
    ProtectedLockPanel,
    OlderEditionLockPanel,
    CloudSignIn,
    FirstPassword
};

struct State {
    // "Tessarin First Run" is stored and NO.
    bool firstRunCompleted = false;
    // "DatabaseUpdated": none when absent; any value counts as present.
    std::optional<bool> databaseUpdated;
    // "Tessarin should run Setup Wizard": none when absent.
    std::optional<bool> shouldRunSetupWizard;
    bool databaseHasPassword = false;
    bool oldDatabaseFile = false;
    bool olderEditionUsersImported = false;
    bool userExistsOnCloudServer = false;
};

Road choose(const State& state);

// Whether the road ends with the final set-up page because an earlier set-up never reached its end (a set-up page
// closed, or the application ended while it was up): the page runs again after the password step, so that "Tessarin
// should run Setup Wizard" is NO only once a person has finished it.
bool resumesSetup(Road road, const State& state);

} // namespace MasterPasswordStep
