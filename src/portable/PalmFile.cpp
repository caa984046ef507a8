#include "portable/PalmFile.h"

#include <sys/types.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

// Fields in the order of the original control block; only the reading side is filled in.
struct PalmFileCBType {
    std::uint32_t signature = palmFileCBSignature;
    bool forWriting = false;
    std::int16_t kind = 0;
    std::FILE* stream = nullptr;
    char* path = nullptr; // set only when the reader opened the file itself
    std::uint16_t numEntries = 0;
    std::uint16_t expectedEntries = 0;
    std::uint32_t appInfoOffset = 0;
    std::uint32_t sortInfoOffset = 0;
    std::int32_t lastError = palmFileErrNone;
    std::uint8_t* readBuffer = nullptr;
    std::uint32_t readBufferSize = 0;
    std::uint32_t fileLength = 0; // measured when the handle was opened
};

namespace {

constexpr std::uint32_t kHeaderSize = 78;
constexpr std::uint32_t kRscEntrySize = 10;
constexpr std::uint32_t kRecEntrySize = 8;
constexpr std::uint32_t kGapSize = 2;
constexpr std::uint32_t kMinReadBufferSize = 65536;

// Header offsets.
constexpr std::size_t kAttributesAt = 32;
constexpr std::size_t kVersionAt = 34;
constexpr std::size_t kCreationDateAt = 36;
constexpr std::size_t kModificationDateAt = 40;
constexpr std::size_t kLastBackupDateAt = 44;
constexpr std::size_t kModificationNumberAt = 48;
constexpr std::size_t kAppInfoAt = 52;
constexpr std::size_t kSortInfoAt = 56;
constexpr std::size_t kTypeAt = 60;
constexpr std::size_t kCreatorAt = 64;
constexpr std::size_t kUniqueIDSeedAt = 68;
constexpr std::size_t kNextListAt = 72;
constexpr std::size_t kNumEntriesAt = 76;

// Resource entry offsets.
constexpr std::size_t kRscTypeAt = 0;
constexpr std::size_t kRscIDAt = 4;
constexpr std::size_t kRscOffsetAt = 6;
// Record entry offsets.
constexpr std::size_t kRecOffsetAt = 0;
constexpr std::size_t kRecAttributesAt = 4;

std::uint16_t be16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

std::uint32_t be32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

bool readAt(std::FILE* stream, std::uint32_t offset, void* buffer, std::size_t count)
{
    if (::fseeko(stream, static_cast<off_t>(offset), SEEK_SET) != 0)
        return false;
    return count == 0 || std::fread(buffer, 1, count, stream) == count;
}

bool isLiveEntry(PalmFileHandle handle)
{
    return handle && handle->signature == palmFileCBSignature && !handle->forWriting;
}

std::uint32_t entrySize(std::int16_t kind)
{
    return kind == palmFileKindPRC ? kRscEntrySize : kRecEntrySize;
}

// Keeps the error on the handle, so that later calls answer it too.
std::int32_t fail(PalmFileHandle handle, std::int32_t error)
{
    handle->lastError = error;
    return error;
}

// Checks the whole layout before anything is served from the file, and fills in the handle's header fields.
std::int32_t validate(PalmFileHandle handle)
{
    std::FILE* stream = handle->stream;
    if (::fseeko(stream, 0, SEEK_END) != 0)
        return palmFileErrIO;
    const off_t end = ::ftello(stream);
    if (end < 0)
        return palmFileErrIO;
    // Offsets are 32-bit: a longer file cannot be this format, and a shorter one has no header.
    if (static_cast<std::uint64_t>(end) > std::numeric_limits<std::uint32_t>::max() || end < off_t(kHeaderSize))
        return palmFileErrInvalid;
    const auto length = static_cast<std::uint32_t>(end);

    std::uint8_t header[kHeaderSize];
    if (!readAt(stream, 0, header, sizeof header))
        return palmFileErrIO;
    if (!std::memchr(header, 0, palmDBNameLength))
        return palmFileErrInvalid;
    if (be32(header + kNextListAt) != 0 || be32(header + kTypeAt) == 0 || be32(header + kCreatorAt) == 0)
        return palmFileErrInvalid;

    const std::int16_t kind = (be16(header + kAttributesAt) & palmDBAttrResDB) ? palmFileKindPRC : palmFileKindPDB;
    const std::uint16_t count = be16(header + kNumEntriesAt);
    const std::uint32_t entriesSize = count * entrySize(kind);
    const std::uint32_t firstData = kHeaderSize + entriesSize + kGapSize;
    if (length < firstData)
        return palmFileErrInvalid;

    const std::uint32_t appInfo = be32(header + kAppInfoAt);
    const std::uint32_t sortInfo = be32(header + kSortInfoAt);
    if (appInfo == 0 && sortInfo == 0 && count == 0 && length != firstData)
        return palmFileErrInvalid;
    if (appInfo != 0 && (appInfo != firstData || appInfo >= length))
        return palmFileErrInvalid;
    if (sortInfo != 0) {
        if (sortInfo >= length)
            return palmFileErrInvalid;
        if (appInfo != 0 ? sortInfo <= appInfo : sortInfo != firstData)
            return palmFileErrInvalid;
    }

    // The entry list lies inside the file (checked above), so this allocation is bounded by the file itself.
    auto* entries = static_cast<std::uint8_t*>(std::malloc(std::max<std::uint32_t>(entriesSize, 1)));
    if (!entries)
        return palmFileErrNoMemory;
    std::int32_t result = readAt(stream, kHeaderSize, entries, entriesSize) ? palmFileErrNone : palmFileErrIO;
    std::uint32_t previous = sortInfo != 0 ? sortInfo : appInfo;
    for (std::uint32_t i = 0; i < count && result == palmFileErrNone; ++i) {
        const std::uint8_t* entry = entries + i * entrySize(kind);
        const std::uint32_t offset = be32(entry + (kind == palmFileKindPRC ? kRscOffsetAt : kRecOffsetAt));
        if (offset == 0) {
            if (kind == palmFileKindPDB && (entry[kRecAttributesAt] & palmDBRecAttrDeleted))
                continue;
            result = palmFileErrInvalid;
        } else if (offset <= previous || offset >= length) {
            result = palmFileErrInvalid;
        } else if (offset < firstData && offset != firstData - kGapSize) {
            // A file written without the gap bytes starts its data right after the entry list.
            result = palmFileErrInvalid;
        }
        previous = offset;
    }
    std::free(entries);
    if (result != palmFileErrNone)
        return result;

    handle->kind = kind;
    handle->numEntries = count;
    handle->expectedEntries = count;
    handle->appInfoOffset = appInfo;
    handle->sortInfoOffset = sortInfo;
    handle->fileLength = length;
    return palmFileErrNone;
}

std::int32_t openOver(std::FILE* stream, char* ownedPath, PalmFileHandle* handle)
{
    auto* made = new (std::nothrow) PalmFileCBType;
    if (!made)
        return palmFileErrNoMemory;
    made->stream = stream;
    made->path = ownedPath;
    const std::int32_t result = validate(made);
    if (result != palmFileErrNone) {
        made->signature = 0;
        delete made; // the caller still owns the stream and the path
        return result;
    }
    *handle = made;
    return palmFileErrNone;
}

// Size, type and id of a resource and where its data starts; the data runs to the next entry's data or to the end
// of the file. Checked again here because the file may have changed since it was validated.
std::int32_t rscEntry(PalmFileHandle handle, std::uint16_t index, PalmFileRscInfoType* info, std::uint32_t* offset)
{
    if (!isLiveEntry(handle) || !info || index >= handle->numEntries)
        return palmFileErrParam;
    if (handle->lastError != palmFileErrNone)
        return handle->lastError;
    if (handle->kind != palmFileKindPRC)
        return palmFileErrInvalid;

    std::uint8_t entry[kRscEntrySize];
    if (!readAt(handle->stream, kHeaderSize + index * kRscEntrySize, entry, sizeof entry))
        return fail(handle, palmFileErrIO);
    const std::uint32_t start = be32(entry + kRscOffsetAt);
    std::uint32_t end = handle->fileLength;
    if (index + 1 < handle->numEntries) {
        std::uint8_t next[kRscEntrySize];
        if (!readAt(handle->stream, kHeaderSize + (index + 1) * kRscEntrySize, next, sizeof next))
            return fail(handle, palmFileErrIO);
        end = be32(next + kRscOffsetAt);
    }
    if (start == 0 || end <= start || end > handle->fileLength)
        return fail(handle, palmFileErrInvalid);

    info->dataSize = end - start;
    info->type = be32(entry + kRscTypeAt);
    info->id = be16(entry + kRscIDAt);
    *offset = start;
    return palmFileErrNone;
}

} // namespace

std::int32_t PalmFileStreamOpen(std::FILE* stream, PalmFileHandle* handle)
{
    if (!handle)
        return palmFileErrParam;
    *handle = nullptr;
    if (!stream)
        return palmFileErrParam;
    return openOver(stream, nullptr, handle);
}

std::int32_t PalmFileOpen(const char* path, PalmFileHandle* handle)
{
    if (!handle)
        return palmFileErrParam;
    *handle = nullptr;
    if (!path)
        return palmFileErrParam;
    char* ownedPath = ::strdup(path);
    if (!ownedPath)
        return palmFileErrNoMemory;
    std::FILE* stream = std::fopen(path, "rb");
    if (!stream) {
        std::free(ownedPath);
        return palmFileErrOpen;
    }
    const std::int32_t result = openOver(stream, ownedPath, handle);
    if (result != palmFileErrNone) {
        std::fclose(stream);
        std::free(ownedPath);
    }
    return result;
}

std::int32_t PalmFileInfo(PalmFileHandle handle, PalmFileInfoType* info)
{
    if (!isLiveEntry(handle) || !info)
        return palmFileErrParam;
    if (handle->lastError != palmFileErrNone)
        return handle->lastError;

    std::uint8_t header[kHeaderSize];
    if (!readAt(handle->stream, 0, header, sizeof header))
        return fail(handle, palmFileErrIO);
    if (!std::memchr(header, 0, palmDBNameLength))
        return fail(handle, palmFileErrInvalid);

    info->path = handle->path;
    std::memcpy(info->name, header, palmDBNameLength);
    info->attributes = be16(header + kAttributesAt);
    info->version = be16(header + kVersionAt);
    info->creationDate = be32(header + kCreationDateAt);
    info->modificationDate = be32(header + kModificationDateAt);
    info->lastBackupDate = be32(header + kLastBackupDateAt);
    info->modificationNumber = be32(header + kModificationNumberAt);
    info->type = be32(header + kTypeAt);
    info->creator = be32(header + kCreatorAt);
    info->uniqueIDSeed = be32(header + kUniqueIDSeedAt);
    info->numEntries = handle->numEntries;
    info->kind = handle->kind;
    return palmFileErrNone;
}

std::int32_t PalmFileRscInfo(PalmFileHandle handle, std::uint16_t index, PalmFileRscInfoType* info)
{
    std::uint32_t offset = 0;
    return rscEntry(handle, index, info, &offset);
}

std::int32_t PalmFileRscRead(PalmFileHandle handle, std::uint16_t index, PalmFileRscInfoType* info, const void** data)
{
    if (!data)
        return palmFileErrParam;
    std::uint32_t offset = 0;
    const std::int32_t result = rscEntry(handle, index, info, &offset);
    if (result != palmFileErrNone)
        return result;

    if (info->dataSize > handle->readBufferSize) {
        const std::uint32_t capacity = std::max(info->dataSize, kMinReadBufferSize);
        auto* grown = static_cast<std::uint8_t*>(std::realloc(handle->readBuffer, capacity));
        if (!grown)
            return fail(handle, palmFileErrNoMemory);
        handle->readBuffer = grown;
        handle->readBufferSize = capacity;
    }
    if (!readAt(handle->stream, offset, handle->readBuffer, info->dataSize))
        return fail(handle, palmFileErrIO);
    *data = handle->readBuffer;
    return palmFileErrNone;
}

std::int32_t PalmFileClose(PalmFileHandle handle)
{
    if (!isLiveEntry(handle))
        return palmFileErrParam;
    if (handle->path) {
        std::fclose(handle->stream);
        std::free(handle->path);
    }
    std::free(handle->readBuffer);
    handle->signature = 0;
    delete handle;
    return palmFileErrNone;
}
