#include "lock/SettingsScreenHooks.h"

#include "facade/HookSlot.h"
#include "platform/AlertPresenter.h"

#include <QCheckBox>
#include <QCoreApplication>

namespace SettingsScreenHooks {

namespace {

HookSlot<Controller> g_controller;
HookSlot<SyncNavigation> g_syncNavigation;
HookSlot<CustomIconUpload> g_customIconUpload;
HookSlot<SyncSettingsPane> g_syncSettingsPane;
HookSlot<MailedBackup> g_mailedBackup;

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

MailedBackup* setMailedBackup(MailedBackup* hook)
{
    return g_mailedBackup.install(hook);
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

bool canMailBackups()
{
    MailedBackup* hook = g_mailedBackup.get();
    return hook != nullptr && hook->canMailBackups();
}

bool refuseMailedBackupWhileUnavailable(QCheckBox& box)
{
    if (!box.isChecked() || canMailBackups())
        return false;
    box.setChecked(false);
    // With the relay built, only the service is missing: the person is told that, not that the feature is.
    const char* message =
        g_mailedBackup.get() != nullptr ? kNoCloudServiceForMailedBackups : "Mailed backups are not available yet.";
    TKRunAlertPanel(kProductAlertTitle, QCoreApplication::translate("SettingsScreenHooks", message),
        QCoreApplication::translate("SettingsScreenHooks", "OK"));
    return true;
}

SyncSettingsPane* sharedOptionsWindowController()
{
    return g_syncSettingsPane.get();
}

} // namespace SettingsScreenHooks
