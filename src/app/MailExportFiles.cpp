#include "app/MailExportFiles.h"

#include "platform/Paths.h"
#include "platform/SafePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace MailExportFiles {

QString makeFolder(const QString& prefix)
{
    const QString temporary = Paths::temporaryFolder();
    if (!QDir().mkpath(temporary))
        return {};
    QTemporaryDir made(QDir(temporary).filePath(prefix + QStringLiteral("XXXXXX")));
    if (!made.isValid())
        return {};
    made.setAutoRemove(false);
    if (!QFile::setPermissions(made.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        (void)SafePath::removeRecursivelyInside(made.path(), temporary);
        return {};
    }
    return made.path();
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
    if (!folder.isEmpty() && isMailFolder(folder))
        (void)SafePath::removeRecursivelyInside(folder, Paths::temporaryFolder());
}

void removeAll()
{
    const QDir temporary(Paths::temporaryFolder());
    const QStringList names = temporary.entryList(
        {kExportPrefix + QLatin1Char('*'), kBackupPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names)
        removeFolder(temporary.filePath(name));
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
