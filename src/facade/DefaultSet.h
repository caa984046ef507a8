#pragma once

#include <QString>
#include <QVariantMap>

// The default set of categories and types that a new database starts with, and to which the built-in entries can be
// restored: the property list "DB.plist" among the application's resources. Its root dictionary holds "Categories"
// (category dictionaries with "Name" and "UID") and "Types" (type dictionaries with "Name", "UID", "IconID" and the
// field descriptors "Field 1" .. "Field 10"). Its UIDs are fixed, so the same default entry has the same UID in every
// database.
namespace DefaultSet {

inline constexpr char kFileName[] = "DB.plist";
inline constexpr char kCategories[] = "Categories";
inline constexpr char kTypes[] = "Types";

// The folder of the application's resources that holds the set.
QString resourceFolder();
// Where the set is read from: the resource folder's "DB.plist", or the file set for testing.
QString path();
// Tests: reads the set from this file instead (an empty path restores the resource).
void setPathForTesting(const QString& path);

// The root dictionary; empty when the file is missing, malformed or not a dictionary.
QVariantMap read();

} // namespace DefaultSet
