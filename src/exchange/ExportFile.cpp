#include "exchange/ExportFile.h"

#include "platform/FileTree.h"

#include "portable/DatabaseFile.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <vector>

namespace {

using FileFiller = std::function<OSErr(const DBFileHandle& file)>;
using TempPlacer = std::function<OSErr(const std::string& temp)>;

// Creates a temporary file beside `destination`, fills and flushes it, then hands it to `place`; the temporary file
// is removed on any failure.
OSErr writeTempFileAndPlace(const std::string& destination, const FileFiller& fill, const TempPlacer& place)
{
    DBFileHandle temp;
    OSErr status = CreateTempFile(destination, &temp);
    if (status != kFileNoErr)
        return status;
    status = fill(temp);
    if (status == kFileNoErr)
        status = DBFileSync(temp);
    const OSErr closed = DBFileClose(&temp);
    if (status == kFileNoErr)
        status = closed;
    if (status == kFileNoErr)
        status = place(temp.path);
    if (status != kFileNoErr) {
        (void)DBFileRemove(temp.path);
        return status;
    }
    return DBFileSyncFolder(DBFileFolderOf(destination));
}

// Hands `produce` a writer that appends each piece to the open file.
OSErr fillInPieces(const DBFileHandle& file, const std::function<OSErr(const ExportPieceWriter& write)>& produce)
{
    std::size_t written = 0;
    return produce([&](std::string_view piece) {
        const OSErr status = DBFileWriteAt(file, written, piece.data(), piece.size());
        if (status == kFileNoErr)
            written += piece.size();
        return status;
    });
}

OSErr renameInto(const std::string& destination, const std::string& temp)
{
    return DBFileRename(temp, destination);
}

// Slices of the copied file.
constexpr std::size_t kCopySlice = 1024 * 1024;

FileFiller copyOf(const std::string& source)
{
    return [source](const DBFileHandle& target) {
        DBFileHandle input;
        OSErr status = DBFileOpen(source, &input);
        if (status != kFileNoErr)
            return status;
        std::size_t size = 0;
        status = DBFileGetSize(input, &size);
        std::vector<char> slice(std::min(size, kCopySlice));
        for (std::size_t offset = 0; status == kFileNoErr && offset < size; offset += slice.size()) {
            const std::size_t length = std::min(slice.size(), size - offset);
            status = DBFileReadAt(input, offset, slice.data(), length);
            if (status == kFileNoErr)
                status = DBFileWriteAt(target, offset, slice.data(), length);
        }
        (void)DBFileClose(&input);
        return status;
    };
}

} // namespace

OSErr WriteExportFile(const std::string& path, std::string_view text)
{
    return WriteExportFileInPieces(path, [text](const ExportPieceWriter& write) { return write(text); });
}

OSErr WriteExportFileInPieces(
    const std::string& path, const std::function<OSErr(const ExportPieceWriter& write)>& produce)
{
    // A link at the path is kept: its target gets the new contents.
    const std::string destination = DBFileResolvedPath(path);
    return writeTempFileAndPlace(
        destination, [&produce](const DBFileHandle& file) { return fillInPieces(file, produce); },
        [&](const std::string& temp) { return renameInto(destination, temp); });
}

OSErr CopyExportFile(const std::string& source, const std::string& path)
{
    const std::string destination = DBFileResolvedPath(path);
    return writeTempFileAndPlace(
        destination, copyOf(source), [&](const std::string& temp) { return renameInto(destination, temp); });
}

OSErr ReplaceFolderWithExportFile(const std::string& source, const std::string& folder)
{
    return writeTempFileAndPlace(folder, copyOf(source), [&](const std::string& temp) {
        const int exchanged = DBFileExchangeEntries(temp, folder);
        if (exchanged == 0) {
            // The folder now stands at the temporary name.
            (void)FileTree::removeRecursively(QString::fromStdString(temp));
            return kFileNoErr;
        }
        if (!DBFileExchangeUnsupported(exchanged))
            return DBFileErrorFromErrno(exchanged);
        if (!FileTree::removeRecursively(QString::fromStdString(folder)))
            return kFileIOErr;
        return renameInto(folder, temp);
    });
}
