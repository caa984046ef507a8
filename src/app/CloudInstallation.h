#pragma once

class TKController;

// Puts the cloud client behind the interfaces the lower layers reach it through, and the facade behind the cloud
// client's: the facade's default user becomes the cloud's local user, the shared request manager becomes the
// shared answer sink, and the facade's cloud hooks answer the last synchronisation time from what the manager
// last read (never blocking); a custom icon the user adds is copied into the cloud-sync icon folder and the icon
// upload asked for. The favourite marks, the upload of local changes, the synchronisation pass's download and the
// settings' "Custom Icons" go to the request manager, which returns at once. The start-up prompt's received-records
// commands reach this controller's panel and the manager's import. The objects live for the whole run.
// The controller's screen factory gets the dashboard and the cloud backups screen.
void installCloud(TKController& controller);
