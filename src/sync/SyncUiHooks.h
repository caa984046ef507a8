#pragma once

#include <QString>

#include <chrono>

// What a device synchronisation asks of the application: the signed-in user's master password, the sync-password
// panel, and the messages of a refused device database. The application's device sync installs itself at start-up;
// until then the password is empty and the panel answers as cancelled.
class SyncUiHooks {
public:
    // The panel's answer when the person cancelled it (the abort response of a modal session).
    static constexpr int kPanelCancelled = -1001;

    virtual ~SyncUiHooks() = default;
    // The signed-in user's master password, read from the unlocked session (the one place that holds it).
    virtual QString mPassword() const = 0;
    // Shows the sync-password panel and waits for the answer (any thread); the typed password is then the facade's
    // kept sync password. kPanelCancelled when the person cancelled.
    virtual int showSyncPasswordPanelForNewUser() = 0;
    // The messages of a refused device database: an older edition's file, a device of another desktop user. Called
    // from the session's thread, they answer at once; the controller shows them on the main thread. Nothing is
    // shown until the controller answers them.
    virtual void showOlderVersionMessage() { }
    virtual void showDifferentUserMessage() { }
    // Wrong passwords from the network passed the limit: device sessions are refused for the given time. Called
    // from the session's thread as the refusal begins; answers at once.
    virtual void showPasswordGuessesRefused(int wrongPasswords, std::chrono::milliseconds refusal)
    {
        (void)wrongPasswords;
        (void)refusal;
    }
};

namespace SyncUi {

// Answers the implementation it replaces; none uninstalls. Not owned.
SyncUiHooks* install(SyncUiHooks* hooks);
SyncUiHooks* installed();

QString mPassword();
int showSyncPasswordPanelForNewUser();
void showOlderVersionMessage();
void showDifferentUserMessage();
void showPasswordGuessesRefused(int wrongPasswords, std::chrono::milliseconds refusal);

} // namespace SyncUi
