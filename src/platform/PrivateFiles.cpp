#include "platform/PrivateFiles.h"

#include "platform/Paths.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

constexpr mode_t kPrivateFilesMask = 077;
constexpr mode_t kPrivateFolderMode = 0700;
constexpr mode_t kPrivateFileMode = 0600;

// One entry made private: folders 0700, files 0600; a link (or anything else) is left as it is.
void closePrivateEntry(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info { };
    if (::lstat(native.constData(), &info) != 0)
        return;
    if (S_ISDIR(info.st_mode) && (info.st_mode & 07777) != kPrivateFolderMode)
        (void)::chmod(native.constData(), kPrivateFolderMode); // best effort: a folder not ours stays as it is
    else if (S_ISREG(info.st_mode) && (info.st_mode & 07777) != kPrivateFileMode)
        (void)::chmod(native.constData(), kPrivateFileMode); // as above
}

} // namespace

namespace PrivateFiles {

QStringList ownLocations()
{
    return {Paths::applicationDataFolder(), Paths::preferenceStoreFolder(), Paths::applicationFolder(),
        Paths::temporaryFolder(), Paths::documentsFolder() + QStringLiteral("/Tessarin"),
        Paths::systemPreferencesFile()};
}

unsigned restrictNewFiles()
{
    return unsigned(::umask(kPrivateFilesMask));
}

void closeOwnLocations()
{
    for (const QString& location : ownLocations()) {
        // A location that is a link leads elsewhere; what lies there is not closed from here.
        if (QFileInfo(location).isSymLink())
            continue;
        closePrivateEntry(location);
        // Links inside are neither followed nor changed.
        QDirIterator entries(location, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (entries.hasNext())
            closePrivateEntry(entries.next());
    }
}

void applyAtStart()
{
    (void)restrictNewFiles(); // the mask it replaces is the system's default, not needed again
    closeOwnLocations();
}

} // namespace PrivateFiles
