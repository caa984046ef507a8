#include "portable/CTessarinDatabase.h"

#include "portable/StringTable.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An older record's body: six fields and the note, then its custom labels.
constexpr std::uint16_t kOldLabelString = 7;

constexpr char kIconFileExtension[] = ".pdb";

bool isFolder(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isRegularFile(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Writes the bytes as the file at `target` in the database's folder: through a flushed temporary file that then
// takes the target's name, so that a failure never leaves a partial file under it.
OSErr replaceFile(const std::string& databasePath, const std::string& target, const void* bytes, std::size_t size)
{
    DBFileHandle temp;
    OSErr status = CreateTempFile(databasePath, &temp);
    if (status != kDBNoErr)
        return status;
    if (size > 0)
        status = DBFileWriteAt(temp, 0, bytes, size);
    if (status == kDBNoErr)
        status = DBFileSync(temp);
    const OSErr closed = DBFileClose(&temp);
    if (status == kDBNoErr)
        status = closed;
    if (status == kDBNoErr && std::rename(temp.path.c_str(), target.c_str()) != 0)
        status = DBFileErrorFromErrno(errno);
    if (status != kDBNoErr) {
        DBFileRemove(temp.path);
        return status;
    }
    return DBFileSyncFolder(DBFileFolderOf(target));
}

} // namespace

OSErr CTessarinDatabase::OpenOldFile(const std::string& path, UniqueHandle* image, std::size_t* size)
{
    image->reset();
    *size = 0;
    DBFileHandle file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (!file.isOpen())
        return DBFileErrorFromErrno(errno);
    file.path = path;

    std::size_t length = 0;
    OSErr status = DBFileGetSize(file, &length);
    // Larger than any block: no older database is that large.
    if (status == kDBNoErr && length > kMaxHandleSize)
        status = kDBMemFullErr;
    UniqueHandle block;
    if (status == kDBNoErr) {
        block.reset(NewHandle(length));
        if (!block)
            status = MemError();
    }
    if (status == kDBNoErr && length > 0) {
        const LockedHandle locked(block.get());
        status = DBFileReadAt(file, 0, locked.data(), length);
    }
    DBFileClose(&file);
    if (status != kDBNoErr)
        return status;
    *image = std::move(block);
    *size = length;
    return kDBNoErr;
}

OSErr CTessarinDatabase::CheckVersion5Image(const std::uint8_t* image, std::size_t size)
{
    // The marker and the AppInfo block must be there before anything is read.
    if (!image || size < kDBFirstItemOffset)
        return kDBChainErr;
    std::uint16_t marker = 0;
    std::memcpy(&marker, image, kDBMarkerSize);
    if ((marker != kDBMarker && marker != kDBMarkerOlder)
        || image[kDBMarkerSize + offsetof(DBAppInfoRecord, version)] != 5)
        return kDBVersionErr;
    return kDBNoErr;
}

OSErr CTessarinDatabase::UpgradeAppInfo5To6(const std::uint8_t* image, std::size_t size)
{
    if (const OSErr checked = CheckVersion5Image(image, size); checked != kDBNoErr)
        return checked;

    DBAppInfoRecord block{};
    UpgradedAppInfo(image + kDBMarkerSize, &block);
    // Only the marker and the AppInfo block change: the image keeps its size, so the items of the table that lie
    // in it stay where they are.
    if (!GetAppInfo()) {
        UniqueHandle fresh(NewHandle(kDBFirstItemOffset));
        if (!fresh)
            return MemError();
        releaseImage();
        holdImage(std::move(fresh));
    }
    const std::uint16_t current = kDBMarker;
    std::memcpy(m_imageData, &current, kDBMarkerSize);
    *GetAppInfo() = block;
    // The next save writes the taken-over block even when no item changes.
    SetAppInfoModified();
    return kDBNoErr;
}

OSErr CTessarinDatabase::UpgradeIconDtabase(const std::string& oldFilePath)
{
    // The name comes from another file: it may only name a file in the two folders, nothing else.
    const std::optional<std::string> iconName = iconFileNameOf(GetAppInfo());
    if (!iconName)
        return kFileBadNameErr;
    if (iconName->empty())
        return kDBNoErr;
    const std::string& name = *iconName;

    const std::string folder = DBFileFolderOf(m_path);
    const std::string source = DBFileFolderOf(oldFilePath) + "/" + name + kIconFileExtension;
    if (!isFolder(folder) || !isRegularFile(source))
        return kDBFileNotFoundErr;

    UniqueHandle bytes;
    std::size_t size = 0;
    OSErr status = OpenOldFile(source, &bytes, &size);
    if (status != kDBNoErr)
        return status;
    {
        const LockedHandle locked(bytes.get());
        status = replaceFile(m_path, folder + "/" + name + kIconFileExtension, locked.data(), size);
    }
    if (status != kDBNoErr)
        return status;
    LoadExternalIcons();
    return kDBNoErr;
}

OSErr CTessarinDatabase::UpgradeRecords5To6(
    const std::uint8_t* /*image*/, std::size_t /*size*/, std::uint16_t /*position*/, DBRecord** oldItem)
{
    // The layout of version-5 items is not known, so none is read: the import brings over no item.
    if (oldItem)
        *oldItem = nullptr;
    return kDBVersionErr;
}

char* CTessarinDatabase::GetOldRecordCustomFieldLabels(DBRecord* oldItem, std::uint16_t* length)
{
    if (length)
        *length = 0;
    if (!oldItem || oldItem->bodyLength < kDBRandomTailSize)
        return nullptr;
    char* body = reinterpret_cast<char*>(DBRecordBody(oldItem));
    const auto tailStart = static_cast<std::uint16_t>(oldItem->bodyLength - kDBRandomTailSize);
    // Every string up to the labels, and the labels, must end before the random tail.
    const std::uint16_t strings = STNumStrings(body, tailStart);
    if (strings == 0xFFFF || strings <= kOldLabelString)
        return nullptr;
    char* labels = STGotoString(body, kOldLabelString);
    if (length)
        *length = static_cast<std::uint16_t>(tailStart - (labels - body));
    return labels;
}
