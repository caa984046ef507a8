#include "facade/UserFolderRemoval.h"

#include "platform/SafePath.h"

#include <QFileInfo>

namespace UserFolderRemoval {

namespace {

bool isThere(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

void removeInside(const QString& path, const QString& folder, QStringList& failed)
{
    if (path.isEmpty() || !isThere(path))
        return;
    if (!SafePath::removeRecursivelyInside(path, folder) && isThere(path))
        failed.append(path);
}

void moveInside(
    const QString& from, const QString& fromFolder, const QString& to, const QString& toFolder, QStringList& failed)
{
    if (from.isEmpty() || !isThere(from))
        return;
    if (!SafePath::moveInside(from, fromFolder, to, toFolder))
        failed.append(from);
}

} // namespace UserFolderRemoval
