#include "sync/SyncUiHooks.h"

#include "facade/HookSlot.h"

namespace SyncUi {

namespace {

HookSlot<SyncUiHooks> g_syncUiHooks;

} // namespace

SyncUiHooks* install(SyncUiHooks* hooks)
{
    return g_syncUiHooks.install(hooks);
}

SyncUiHooks* installed()
{
    return g_syncUiHooks.get();
}

QString mPassword()
{
    const SyncUiHooks* hooks = g_syncUiHooks.get();
    return hooks ? hooks->mPassword() : QString();
}

int showSyncPasswordPanelForNewUser()
{
    SyncUiHooks* hooks = g_syncUiHooks.get();
    return hooks ? hooks->showSyncPasswordPanelForNewUser() : SyncUiHooks::kPanelCancelled;
}

void showOlderVersionMessage()
{
    if (SyncUiHooks* hooks = g_syncUiHooks.get())
        hooks->showOlderVersionMessage();
}

void showDifferentUserMessage()
{
    if (SyncUiHooks* hooks = g_syncUiHooks.get())
        hooks->showDifferentUserMessage();
}

void showPasswordGuessesRefused(int wrongPasswords, std::chrono::milliseconds refusal)
{
    if (SyncUiHooks* hooks = g_syncUiHooks.get())
        hooks->showPasswordGuessesRefused(wrongPasswords, refusal);
}

} // namespace SyncUi
