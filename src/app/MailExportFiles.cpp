#include "app/MailExportFiles.h"

#include "platform/Paths.h"
#include "platform/SafePath.h"
#include "platform/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <memory>
#include <mutex>

namespace {

// The folders this process made and still holds, by path.
std::mutex gFoldersLock;
std::map<QString, std::unique_ptr<WorkFolder>>& heldFolders()
{
    static std::map<QString, std::unique_ptr<WorkFolder>> folders;
    return folders;
}

} // namespace

namespace MailExportFiles {

QString makeFolder(const QString& prefix)
{
    auto made = std::make_unique<WorkFolder>(prefix.endsWith(QLatin1Char('-')) ? prefix.chopped(1) : prefix);
    if (!made->isValid())
        return {};
    const QString path = made->path();
    std::lock_guard hold(gFoldersLock);
    heldFolders().emplace(path, std::move(made));
    return path;
}

bool isMailFolder(const QString& folder)
{
    const QFileInfo info(folder);
    const QString name = info.fileName();
    return (name.startsWith(kExportPrefix) || name.startsWith(kBackupPrefix))
        && QDir(info.absolutePath()) == QDir(Paths::temporaryFolder());
}

QString mailFolderOf(const QString& path)
{
    const QString temporary = QDir(Paths::temporaryFolder()).absolutePath();
    QString folder = QFileInfo(path).absolutePath();
    while (folder.startsWith(temporary + QLatin1Char('/'))) {
        if (isMailFolder(folder))
            return folder;
        folder = QFileInfo(folder).absolutePath();
    }
    return {};
}

void removeFolder(const QString& folder)
{
    if (folder.isEmpty() || !isMailFolder(folder))
        return;
    std::unique_ptr<WorkFolder> held;
    {
        std::lock_guard hold(gFoldersLock);
        if (const auto found = heldFolders().find(folder); found != heldFolders().end()) {
            held = std::move(found->second);
            heldFolders().erase(found);
        }
    }
    // A held folder goes with its object; one this process does not hold is left to the start that finds it ended.
}

void removeAll()
{
    std::map<QString, std::unique_ptr<WorkFolder>> held;
    {
        std::lock_guard hold(gFoldersLock);
        held.swap(heldFolders());
    }
}

QString safeFileName(const QString& wanted)
{
    QString name;
    for (const QChar character : wanted) {
        if (character != QLatin1Char('/') && character.category() != QChar::Other_Control)
            name.append(character);
    }
    while (!name.isEmpty() && (name.front() == QLatin1Char('.') || name.front() == QLatin1Char(':')))
        name.remove(0, 1);
    name.truncate(kMaxNameLength);
    // A cut between the halves of a surrogate pair would leave half a character.
    if (!name.isEmpty() && name.back().isHighSurrogate())
        name.chop(1);
    if (name.trimmed().isEmpty() || !SafePath::isSafeName(name))
        return kDefaultName;
    return name;
}

bool isAcceptableFileName(const QString& name)
{
    return !name.isEmpty() && safeFileName(name) == name;
}

QString writtenFile(const QString& exportPath)
{
    const QString inner = QDir(exportPath).filePath(QFileInfo(exportPath).fileName());
    return QFileInfo(inner).isFile() ? inner : exportPath;
}

} // namespace MailExportFiles
