#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>

// The folder names of a user, by the kind of the user's entry. Every name here is one path component built from
// the user's name (and a device's id), so it may be anything a stored or received name was: callers check it with
// SafePath::isSafeName before it reaches a path.
//
//   user kind                                   database folder   files folder   numbered backup folder
//   name equal to S                             name              name           Backup-name
//   Palm user ("PalmUserID")                    name              name           Backup-Palm_name
//   device user with an id other than "device"  name(id)          name           Backup-name
//   device user "device", name "<Standalone>x"  _S_x              name           Backup-name
//   other device user "device"                  name              name           Backup-name
//   any other user, name "<S>x" or "x"          _S_x              _S_x           Backup--_S_x
//
// S is the localised "Standalone"; "<S>" is the display prefix that stand-alone user names may carry.
namespace UserFolderNames {

// Translation context of the fixed names below.
inline constexpr char kTranslationContext[] = "TessarinDataBaseWrapper";

QString standaloneName(); // S
QString standAloneUserName(); // the first user's name, localised "Stand alone"
QString backupFolderName(); // localised "Backup"
QString databaseFileName(); // localised "TessarinDataBase.tdb"
QString displayPrefix(); // "<" S ">"
QString removingDisplayPrefix(const QString& name);
// Whether a user name may name folders: with and without the display prefix it is one safe path component.
bool isAcceptableUserName(const QString& name);

enum class UserKind {
    StandaloneName,
    Palm,
    DeviceWithId,
    DeviceStandalonePrefixed,
    Device,
    Other,
};

// The kind of a user with this entry and name (the name is passed so that a rename can ask for the new name).
UserKind kindOf(const QVariantMap& entry, const QString& name);
bool isPalmUser(const QVariantMap& entry);
bool isDeviceUser(const QVariantMap& entry);

QString databaseFolder(const QVariantMap& entry, const QString& name);
QString filesFolder(const QVariantMap& entry, const QString& name);
QString numberedBackupFolder(const QVariantMap& entry, const QString& name);
// The backup folder as the all-users operations and the user deletion see it: "Backup-" + name for the user named
// S and for device users, "Backup--_S_" + unprefixed name for every other user, Palm users included.
QString backupFolder(const QVariantMap& entry, const QString& name);
// The weekly folder's parent below the backup location: "Backup-" + name, whatever the kind.
QString weeklyBackupParentFolder(const QString& name);
// "Backup_<year>_<week>": the calendar year of the date and its week of the year (ISO 8601), so the last days of
// December that belong to week 1 give "Backup_<that year>_1".
QString weeklyBackupFolderName(const QDate& date);

} // namespace UserFolderNames
