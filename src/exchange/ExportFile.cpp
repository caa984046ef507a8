#include "exchange/ExportFile.h"

#include "portable/DatabaseFile.h"

OSErr WriteExportFile(const std::string& path, std::string_view text)
{
    // A link at the path is kept: its target gets the new contents.
    const std::string destination = DBFileResolvedPath(path);
    DBFileHandle temp;
    OSErr status = CreateTempFile(destination, &temp);
    if (status != kFileNoErr)
        return status;
    status = DBFileWriteAt(temp, 0, text.data(), text.size());
    if (status == kFileNoErr)
        status = DBFileSync(temp);
    const OSErr closed = DBFileClose(&temp);
    if (status == kFileNoErr)
        status = closed;
    if (status == kFileNoErr)
        status = DBFileRename(temp.path, destination);
    if (status != kFileNoErr) {
        (void)DBFileRemove(temp.path);
        return status;
    }
    return DBFileSyncFolder(DBFileFolderOf(destination));
}
