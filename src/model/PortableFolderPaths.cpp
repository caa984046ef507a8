#include "model/PortableFolderPaths.h"

#include "platform/LocalPath.h"
#include "platform/Paths.h"
#include "portable/PortableFolderSource.h"

#include <QFile>

void installPortableFolderPaths()
{
    SetPortableFolderSource(
        {[] { return localFilePath(Paths::desktopFolder()); }, [] { return localFilePath(Paths::temporaryFolder()); }});
}
