#include "model/PortableFolderPaths.h"

#include "platform/Paths.h"
#include "portable/PortableFolderSource.h"

#include <QFile>

namespace {

std::string localPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

void installPortableFolderPaths()
{
    SetPortableFolderSource(
        {[] { return localPath(Paths::desktopFolder()); }, [] { return localPath(Paths::temporaryFolder()); }});
}
