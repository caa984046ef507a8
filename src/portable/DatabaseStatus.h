#pragma once

// Status codes answered by the record database file object, the file layer beneath it and the memory blocks it
// keeps its items in. The integers are the ones the file object has always answered, so codes read or logged
// elsewhere keep their meaning. A value without a name (an unexpected code from the file layer) is still held.

#include <cstdint>
#include <iosfwd>
#include <string_view>

enum class DatabaseStatus : std::int16_t {
    NoError = 0,
    DiskFull = -34, // ENOSPC, EDQUOT, EFBIG
    IOError = -36, // EIO and anything not listed
    BadName = -37, // ENAMETOOLONG, ELOOP
    EndOfFile = -39, // the file ended before the bytes asked for
    TooManyOpen = -42, // EMFILE, ENFILE
    FileNotFound = -43, // ENOENT
    VolumeLocked = -46, // EROFS
    Busy = -47, // EBUSY, ETXTBSY
    Duplicate = -48, // EEXIST
    Param = -50, // EINVAL, EBADF, EISDIR; or a block size beyond the limit
    Permission = -54, // EACCES, EPERM
    MemFull = -108, // ENOMEM, or an allocation failed
    NilHandle = -109, // no handle, or not a live block
    Locked = -117, // the block is locked and would have to move
    FolderNotFound = -120, // ENOTDIR
    Chain = -12000, // the item chain does not end exactly at the end of the image
    Version = -12001, // unknown marker or unsupported version
    Released = -12002, // save asked while the file was released: reloaded instead
};

using OSErr = DatabaseStatus;

// The integer a status is stored and logged as.
constexpr std::int16_t StatusCode(DatabaseStatus status)
{
    return static_cast<std::int16_t>(status);
}

// The enumerator's name ("Chain"), or an empty view for a code without one.
std::string_view DatabaseStatusName(DatabaseStatus status);

// Writes the name and the code ("Chain (-12000)"), or only the code when it has no name; keeps test failures readable.
std::ostream& operator<<(std::ostream& out, DatabaseStatus status);
