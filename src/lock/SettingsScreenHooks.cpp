#include "lock/SettingsScreenHooks.h"

#include "facade/HookSlot.h"

namespace SettingsScreenHooks {

namespace {

HookSlot<Controller> g_controller;
HookSlot<SyncNavigation> g_syncNavigation;
HookSlot<CustomIconUpload> g_customIconUpload;
HookSlot<SyncSettingsPane> g_syncSettingsPane;

} // namespace

Controller* setController(Controller* hook)
{
    return g_controller.install(hook);
}

SyncNavigation* setSyncNavigation(SyncNavigation* hook)
{
    return g_syncNavigation.install(hook);
}

CustomIconUpload* setCustomIconUpload(CustomIconUpload* hook)
{
    return g_customIconUpload.install(hook);
}

SyncSettingsPane* setSyncSettingsPane(SyncSettingsPane* hook)
{
    return g_syncSettingsPane.install(hook);
}

void setPassword()
{
    if (Controller* hook = g_controller.get())
        hook->setPassword();
}

void quitApplication()
{
    if (Controller* hook = g_controller.get())
        hook->quitApplication();
}

void selectSyncSettings()
{
    if (SyncNavigation* hook = g_syncNavigation.get())
        hook->selectSyncSettings();
}

void uploadCustomIconToServer()
{
    if (CustomIconUpload* hook = g_customIconUpload.get())
        hook->uploadCustomIconToServer();
}

SyncSettingsPane* sharedOptionsWindowController()
{
    return g_syncSettingsPane.get();
}

} // namespace SettingsScreenHooks
