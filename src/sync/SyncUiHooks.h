#pragma once

#include <QString>

// What a device synchronisation asks of the application controller while it reads a handheld's file: the signed-in
// user's master password, and the sync-password panel. The controller installs itself at start-up; until then
// the password is empty and the panel answers as cancelled.
class SyncUiHooks {
public:
    // The panel's answer when the person cancelled it (the abort response of a modal session).
    static constexpr int kPanelCancelled = -1001;

    virtual ~SyncUiHooks() = default;
    // The master password the controller keeps for the signed-in user.
    virtual QString mPassword() const = 0;
    // Shows the sync-password panel and waits for the answer (any thread); the typed password is then the facade's
    // kept sync password. kPanelCancelled when the person cancelled.
    virtual int showSyncPasswordPanelForNewUser() = 0;
};

namespace SyncUi {

// Answers the implementation it replaces; none uninstalls. Not owned.
SyncUiHooks* install(SyncUiHooks* hooks);
SyncUiHooks* installed();

QString mPassword();
int showSyncPasswordPanelForNewUser();

} // namespace SyncUi
