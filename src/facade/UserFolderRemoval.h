#pragma once

#include <QString>
#include <QStringList>

// The resets delete and move users' folders one by one and go on after a failure; these note every path that was
// there and is still there afterwards, so the caller can say which ones stayed.
namespace UserFolderRemoval {

// Deletes the path when it lies strictly inside the folder; a path that exists and stays is added to `failed`.
void removeInside(const QString& path, const QString& folder, QStringList& failed);

// Moves `from` (inside fromFolder) to `to` (inside toFolder); an existing `from` that does not move is added.
void moveInside(
    const QString& from, const QString& fromFolder, const QString& to, const QString& toFolder, QStringList& failed);

} // namespace UserFolderRemoval
