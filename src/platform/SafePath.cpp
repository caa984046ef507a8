#include "platform/SafePath.h"

#include "platform/FileTree.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <mutex>

namespace SafePath {

namespace {

std::mutex gFaultLock;
std::function<bool(const QString&)> gFault;

bool faultFor(const QString& path)
{
    const std::lock_guard<std::mutex> hold(gFaultLock);
    return gFault && gFault(resolvedPath(path));
}

} // namespace

void setFaultForTesting(std::function<bool(const QString& path)> fails)
{
    const std::lock_guard<std::mutex> hold(gFaultLock);
    gFault = std::move(fails);
}

bool isSafeName(const QString& name)
{
    // A leading ":" makes Qt read the name as a resource path (QDir::filePath hands it back alone), so joined to a
    // folder it would name a file in the working folder instead.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.startsWith(QLatin1Char(':')) && !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

QString resolvedPath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    QString existing = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    QStringList missing;
    // Walk up to the deepest part that exists (a dangling link counts as missing and is kept by name).
    while (!QFileInfo::exists(existing)) {
        const QFileInfo info(existing);
        if (info.path() == existing)
            break;
        missing.prepend(info.fileName());
        existing = info.path();
    }
    QString resolved = QFileInfo(existing).canonicalFilePath();
    if (resolved.isEmpty())
        resolved = existing;
    for (const QString& component : missing)
        resolved = QDir(resolved).filePath(component);
    return QDir::cleanPath(resolved);
}

bool isStrictlyInside(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString inner = resolvedPath(path);
    QString outer = resolvedPath(folder);
    if (!outer.endsWith(QLatin1Char('/')))
        outer += QLatin1Char('/');
    return inner.size() > outer.size() && inner.startsWith(outer);
}

bool removeRecursivelyInside(const QString& path, const QString& folder)
{
    if (!isStrictlyInside(path, folder) || faultFor(path))
        return false;
    return FileTree::removeRecursively(path);
}

bool moveInside(const QString& from, const QString& fromFolder, const QString& to, const QString& toFolder)
{
    if (!isStrictlyInside(from, fromFolder) || !isStrictlyInside(to, toFolder) || faultFor(from))
        return false;
    return FileTree::moveItem(from, to);
}

bool copyInside(const QString& from, const QString& fromFolder, const QString& to, const QString& toFolder)
{
    if (!isStrictlyInside(from, fromFolder) || !isStrictlyInside(to, toFolder))
        return false;
    return FileTree::copyRecursively(from, to);
}

} // namespace SafePath
