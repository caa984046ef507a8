#pragma once

// What OK of a settings screen does about the database and backup locations. Neither screen edits them, so they
// stay as stored: storing their expanded values again would replace a removable disk's "%@/" by today's mount point
// (and "~" by today's home), and a start from the disk mounted elsewhere would no longer find the database. Other
// processes are still told ("DefaultUserChanged") that the current user's settings were confirmed.
namespace SettingsLocations {

void keepStoredLocations();

} // namespace SettingsLocations
