#include "platform/FileTree.h"

#include "platform/SafePath.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

bool isPresent(const QFileInfo& info)
{
    return info.exists() || info.isSymLink();
}

bool copyEntry(const QFileInfo& source, const QString& to)
{
    if (source.isSymLink()) {
        if (isPresent(QFileInfo(to)))
            return false;
        return QFile::link(source.symLinkTarget(), to);
    }
    if (!source.isDir())
        return !isPresent(QFileInfo(to)) && QFile::copy(source.filePath(), to);

    const QFileInfo target(to);
    if (isPresent(target) && (!target.isDir() || target.isSymLink()))
        return false;
    if (!target.exists() && !QDir().mkdir(to))
        return false;
    bool complete = true;
    const QDir folder(source.filePath());
    const QFileInfoList entries =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries)
        complete = copyEntry(entry, QDir(to).filePath(entry.fileName())) && complete;
    return complete;
}

} // namespace

namespace FileTree {

bool copyRecursively(const QString& from, const QString& to)
{
    const QFileInfo source(from);
    if (!isPresent(source) || to.isEmpty())
        return false;
    // A folder copied into itself would grow while it is copied.
    if (source.isDir() && !source.isSymLink()) {
        const QString resolvedTo = SafePath::resolvedPath(to);
        const QString resolvedFrom = SafePath::resolvedPath(from);
        if (resolvedTo == resolvedFrom || resolvedTo.startsWith(resolvedFrom + QLatin1Char('/')))
            return false;
    }
    return copyEntry(source, to);
}

bool moveItem(const QString& from, const QString& to)
{
    const QFileInfo source(from);
    if (!isPresent(source) || to.isEmpty() || isPresent(QFileInfo(to)))
        return false;
    if (QDir().rename(from, to))
        return true;
    // Most likely another file system: copy whole, then delete the source.
    if (!copyRecursively(from, to)) {
        removeRecursively(to);
        return false;
    }
    return removeRecursively(from);
}

bool removeRecursively(const QString& path)
{
    const QFileInfo info(path);
    if (!isPresent(info))
        return false;
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

} // namespace FileTree
