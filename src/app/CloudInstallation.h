#pragma once

#include <QStringList>

class TKController;

// Puts the cloud client behind the interfaces the lower layers reach it through, and the facade behind the cloud
// client's: the facade's default user becomes the cloud's local user, the shared request manager becomes the
// shared answer sink, and the facade's cloud hooks answer the last synchronisation time from what the manager
// last read (never blocking); a custom icon the user adds is copied into the cloud-sync icon folder and the icon
// upload asked for. The favourite marks and the upload of local changes go to the request manager's queue; the
// download is recorded until the synchronisation pass that serves it is built. The objects live for the whole run.
void installCloud(TKController& controller);

// The facade's cloud calls the installed hooks took but do not serve yet, by member name, in order.
QStringList recordedCloudHookCalls();
