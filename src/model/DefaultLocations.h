#pragma once

#include <QString>

class TKUserDefaults;

// Where a user's database and backups live when the user chose nothing else, and how a stored location becomes a
// path. Locations are stored unexpanded ("~/..." or, on a removable disk, a "%@" template) so that they stay valid
// when the home folder or the disk's mount point changes.

// What the expansion depends on: whether the application runs from a removable disk, and the folder of the
// preference file (on a removable disk, the "Tessarin" folder beside the application).
struct BasePathInputs {
    bool removableDisk = false;
    QString preferenceFolder;
};

// "~/Library/Tessarin Dadi/", or the template "%@/" on a removable disk. ("Deafult": the published spelling of
// "default", kept by every caller.)
QString getDeafultDatabaseLocation(const BasePathInputs& inputs);
// "~/Library/Tessarin Dadi/Backup", or the template "%@/Backup" on a removable disk.
QString getDeafultDatabaseBackupLocation(const BasePathInputs& inputs);

// Off a removable disk: a leading "~" or "~/" is expanded by Paths, so "~/Library/Tessarin Dadi/" lands in the XDG
// data folder and any other "~/..." in the home folder; "~user" and absolute paths stay. On a removable disk: the first
// "%@" becomes the preference folder, with no "~" expansion; a location without "%@" is returned unchanged. Nothing
// else in the location is interpreted, so a stray "%" in a folder name stays as it is.
QString stringByAddingBasePath(const QString& location, const BasePathInputs& inputs);

// The inputs of the running application, as the preference store found them at start-up.
BasePathInputs basePathInputs(const TKUserDefaults& store);
// The forms above with the inputs of the shared preference store.
QString getDeafultDatabaseLocation();
QString getDeafultDatabaseBackupLocation();
QString stringByAddingBasePath(const QString& location);
