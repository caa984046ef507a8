#pragma once

#include <QString>

// Where mailed exports and the mailed backup are written, and the names their files take. Each mail gets a fresh
// work folder of its own (0700, WorkFolder) in the temporary folder, apart from the device working folder that every
// device sync empties; it goes when the relay has answered, when the send failed or was given up, and at quit.
namespace MailExportFiles {

// Folder name beginnings: a mailed export, the automatic backup.
inline const QString kExportPrefix = QStringLiteral("mail-export-");
inline const QString kBackupPrefix = QStringLiteral("backup-mail-");
// The name a file takes when nothing usable is left of the one asked for.
inline const QString kDefaultName = QStringLiteral("Tessarin Export");
inline constexpr qsizetype kMaxNameLength = 100;

// A fresh private folder; empty when none could be made.
QString makeFolder(const QString& prefix = kExportPrefix);
// Whether the path is one of those folders (directly in the temporary folder, with one of the beginnings).
bool isMailFolder(const QString& folder);
// The mail folder a file lies in (at any depth); empty when it lies in none.
QString mailFolderOf(const QString& path);
// Removes one of those folders that this process made, with everything in it; anything else is left alone (a
// folder of a process that ended goes at the next start).
void removeFolder(const QString& folder);
// Removes every one this process made (at quit).
void removeAll();
// The file an export to the path wrote: the file of the same name inside, when the export made a folder there.
QString writtenFile(const QString& exportPath);

// The name a wanted file name gives: without "/", NUL and control characters, without leading dots (or a leading
// ":"), at most 100 characters; the default name when nothing is left.
QString safeFileName(const QString& wanted);
// Whether the name is one safeFileName leaves as it is.
bool isAcceptableFileName(const QString& name);

} // namespace MailExportFiles
