#pragma once

class QCheckBox;
class QWidget;

// What the settings screen and its panes ask of higher layers: the application controller, the cloud client and
// the sync settings pane. Each is a slot that does nothing until its subsystem installs it.
namespace SettingsScreenHooks {

// The application controller's commands the Account pane runs.
class Controller {
public:
    virtual ~Controller() = default;
    // The master-password change panel.
    virtual void setPassword() = 0;
    // Quits through the normal quit path.
    virtual void quitApplication() = 0;
};

// Shows the Sync pane of the settings screen (the main window selects row 1 and shows it).
class SyncNavigation {
public:
    virtual ~SyncNavigation() = default;
    virtual void selectSyncSettings() = 0;
};

// The cloud client's upload of the user's custom icons.
class CustomIconUpload {
public:
    virtual ~CustomIconUpload() = default;
    virtual void uploadCustomIconToServer() = 0;
};

// The mail relay that sends the automatic backup by mail.
class MailedBackup {
public:
    virtual ~MailedBackup() = default;
    virtual bool canMailBackups() = 0;
};

// The shared sync settings pane, shown in the settings screen's box.
class SyncSettingsPane {
public:
    virtual ~SyncSettingsPane() = default;
    virtual QWidget* view() = 0;
    virtual void refreshIPAddress() = 0;
    virtual void registerReachablityStatus() = 0;
    virtual void removeReachabilityNotificaion() = 0;
};

// Each answers the one it replaces; none uninstalls. Not owned.
Controller* setController(Controller* hook);
SyncNavigation* setSyncNavigation(SyncNavigation* hook);
CustomIconUpload* setCustomIconUpload(CustomIconUpload* hook);
MailedBackup* setMailedBackup(MailedBackup* hook);
// The sync pane's shared instance (sharedOptionsWindowController), made by the sync settings subsystem on first use.
SyncSettingsPane* setSyncSettingsPane(SyncSettingsPane* hook);

void setPassword();
void quitApplication();
void selectSyncSettings();
void uploadCustomIconToServer();
// False until a mail relay installs itself.
bool canMailBackups();
// What the refusal says when a mail relay is installed but no cloud service is configured.
inline constexpr const char* kNoCloudServiceForMailedBackups =
    "No cloud service is configured, so backups cannot be mailed.";
// Turning the mailed backup's box on while no backup can be mailed says so and turns it off again. Answers
// whether the box was refused.
bool refuseMailedBackupWhileUnavailable(QCheckBox& box);
// None until the sync settings subsystem installs its pane.
SyncSettingsPane* sharedOptionsWindowController();

} // namespace SettingsScreenHooks
