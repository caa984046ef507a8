#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// The smart-list file of a user, "<user>_SmartTypeDetails.plist" in the preference store's folder of the home
// folder: a property list holding one dictionary with the recent lists that were loaded when it was written, under
// "RecentlyModifiedRecords", "RecentlyViewedRecords" and "RecentlyAddedRecords". It is the one place the lists are
// read from. Its folder belongs to the preference store, which creates it; the file is never written elsewhere.
namespace SmartListFile {

// The file of the user; a null text for a name that cannot be part of a file name.
QString path(const QString& user);

// The file's dictionary; none when the file is missing, unreadable or holds no dictionary.
std::optional<QVariantMap> read(const QString& user);

// Replaces the file whole; false when it could not be written (the previous file then stays).
bool write(const QString& user, const QVariantMap& lists);

} // namespace SmartListFile
