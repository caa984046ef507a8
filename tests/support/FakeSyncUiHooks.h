#pragma once

#include "facade/SessionPassword.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "sync/SyncUiHooks.h"

#include <QString>

// The controller's side of a device synchronisation for tests: a fixed master password, and a sync-password panel
// that answers at once with a scripted response, keeping the scripted password as the panel's OK does.
class FakeSyncUiHooks : public SyncUiHooks, public SessionPassword {
public:
    // The master password is also what the facade's sync password answers when it follows the session.
    FakeSyncUiHooks() { m_replaced = TessarinDataBaseWrapper::installSessionPassword(this); }
    ~FakeSyncUiHooks() override { TessarinDataBaseWrapper::installSessionPassword(m_replaced); }
    FakeSyncUiHooks(const FakeSyncUiHooks&) = delete;
    FakeSyncUiHooks& operator=(const FakeSyncUiHooks&) = delete;

    QString masterPassword;
    int panelResponse = 0; // the stop response: OK
    QString typedPassword;
    int panelShown = 0;
    int olderVersionShown = 0;
    int differentUserShown = 0;

    QString mPassword() const override { return masterPassword; }
    std::optional<QString> sessionPassword() const override { return masterPassword; }
    int showSyncPasswordPanelForNewUser() override
    {
        ++panelShown;
        if (panelResponse != kPanelCancelled)
            TessarinDataBaseWrapper::savePasswordForSync(typedPassword);
        return panelResponse;
    }
    void showOlderVersionMessage() override { ++olderVersionShown; }
    void showDifferentUserMessage() override { ++differentUserShown; }

private:
    SessionPassword* m_replaced = nullptr;
};
