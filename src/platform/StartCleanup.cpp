#include "platform/StartCleanup.h"

#include "platform/PrivateFiles.h"
#include "platform/WorkFolder.h"
#include "portable/OwnTemporaries.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace StartCleanup {

void removeLeftovers()
{
    (void)WorkFolder::removeLeftBehind(kWipeLimit);
    (void)removeTemporaries();
}

int removeTemporaries()
{
    int removed = 0;
    const auto clean = [&removed](const QString& folder) {
        removed += OwnTemporaries::removeIn(QFile::encodeName(folder).toStdString(), kWipeLimit);
    };
    for (const QString& location : PrivateFiles::ownLocations()) {
        const QFileInfo info(location);
        // A location that is a link leads elsewhere, and the system preference file's folder is not ours alone.
        if (info.isSymLink() || !info.isDir())
            continue;
        clean(location);
        QDirIterator folders(location, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
            QDirIterator::Subdirectories);
        while (folders.hasNext())
            clean(folders.next());
    }
    return removed;
}

} // namespace StartCleanup
