#pragma once

// The file operations of the record database file: opening, whole-file reads and writes, flushing, the temporary
// file of a save and the atomic replacement of the database file by it. Plain POSIX underneath. Results are 0 or a
// negative file-system status (the codes below), never an exception.
//
// A test seam lets a test fail any single step, as the system would, without relying on permission bits.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "DatabaseStatus.h"

// File-system statuses, translated from errno.
inline constexpr OSErr kFileNoErr = DatabaseStatus::NoError;
inline constexpr OSErr kFileDiskFullErr = DatabaseStatus::DiskFull; // ENOSPC, EDQUOT, EFBIG
inline constexpr OSErr kFileIOErr = DatabaseStatus::IOError; // EIO and anything not listed
inline constexpr OSErr kFileBadNameErr = DatabaseStatus::BadName; // ENAMETOOLONG, ELOOP
inline constexpr OSErr kFileEOFErr = DatabaseStatus::EndOfFile; // the file ended before the bytes asked for
inline constexpr OSErr kFileTooManyOpenErr = DatabaseStatus::TooManyOpen; // EMFILE, ENFILE
inline constexpr OSErr kFileNotFoundErr = DatabaseStatus::FileNotFound; // ENOENT
inline constexpr OSErr kFileVolumeLockedErr = DatabaseStatus::VolumeLocked; // EROFS
inline constexpr OSErr kFileBusyErr = DatabaseStatus::Busy; // EBUSY, ETXTBSY
inline constexpr OSErr kFileDuplicateErr = DatabaseStatus::Duplicate; // EEXIST
inline constexpr OSErr kFileParamErr = DatabaseStatus::Param; // EINVAL, EBADF, EISDIR
inline constexpr OSErr kFilePermErr = DatabaseStatus::Permission; // EACCES, EPERM
inline constexpr OSErr kFileMemFullErr = DatabaseStatus::MemFull; // ENOMEM
inline constexpr OSErr kFileFolderNotFoundErr = DatabaseStatus::FolderNotFound; // ENOTDIR

OSErr DBFileErrorFromErrno(int error);

// Exchanges two existing entries in one atomic step; 0, or the errno of the failure.
int DBFileExchangeEntries(const std::string& first, const std::string& second);
// Whether that errno means the file system (or kernel) cannot exchange entries at all.
bool DBFileExchangeUnsupported(int error);

// An open file and the path it was opened under.
struct DBFileHandle {
    int fd = -1;
    std::string path;

    bool isOpen() const { return fd >= 0; }
};

// The steps a test can fail.
enum class DBFileStep {
    Open, // an existing file, for reading and writing
    Create, // a new file
    Stat, // size and dates of an open file
    Read,
    Write,
    Sync, // flush an open file to disk
    Exchange, // exchange two files in place
    Rename, // atomic rename over the database file, when exchange is not available
    Close,
    Remove,
    SyncFolder, // flush a folder's entries to disk
};

// Test seam: while installed, the hook runs before every step with the step and the path it concerns. A non-zero
// answer (an errno value) makes the step fail as though the system had answered it. An empty hook removes it.
using DBFileFaultHook = std::function<int(DBFileStep step, const std::string& path)>;
void DBFileSetFaultHookForTesting(DBFileFaultHook hook);

// Folder part of a path ("." for a bare name) and its last component.
std::string DBFileFolderOf(const std::string& path);
std::string DBFileNameOf(const std::string& path);

bool DBFileExists(const std::string& path);

// The file a path names: the final target when the path is a symbolic link (so a save replaces the target, not
// the link), else the path unchanged. A link that leads nowhere stays as given; opening it then fails.
std::string DBFileResolvedPath(const std::string& path);

// Opens an existing file for reading and writing.
OSErr DBFileOpen(const std::string& path, DBFileHandle* file);
// The same for a file that only this program writes: never through a symbolic link (kFileBadNameErr) and only a
// regular file (kFileParamErr for a FIFO, a device or a folder, which are refused without waiting on them).
OSErr DBFileOpenRegular(const std::string& path, DBFileHandle* file);
// Creates a new file (owner read and write only) and opens it; kFileDuplicateErr when the name exists.
OSErr DBFileCreate(const std::string& path, DBFileHandle* file);
OSErr DBFileGetSize(const DBFileHandle& file, std::size_t* size);
// The birth time where the file system keeps one, else the last modification: seconds since 1970.
OSErr DBFileGetCreationDate(const DBFileHandle& file, double* seconds);
// Reads exactly `length` bytes from `offset`; kFileEOFErr when the file ends first.
OSErr DBFileReadAt(const DBFileHandle& file, std::size_t offset, void* buffer, std::size_t length);
// Writes exactly `length` bytes at `offset`.
OSErr DBFileWriteAt(const DBFileHandle& file, std::size_t offset, const void* buffer, std::size_t length);
OSErr DBFileSync(const DBFileHandle& file);
// Starts writing the file's changed bytes to disk without waiting, so that a DBFileSync of many files after it waits
// for writes already under way. Only a hint: it flushes nothing, and where the system cannot do it nothing happens.
void DBFileStartWriteback(const DBFileHandle& file);
// Closes the file (a closed handle is fine) and marks the handle closed whatever the outcome.
OSErr DBFileClose(DBFileHandle* file);
// Gives `to` the permission bits of `from` that `kept` allows (and, where allowed, the owner), so a replacement
// keeps them.
OSErr DBFileCopyPermissions(const DBFileHandle& from, const DBFileHandle& to, unsigned kept = 07777);
// Renames `from` over `to` in one atomic step (the same file system).
OSErr DBFileRename(const std::string& from, const std::string& to);
// Removes a file; 0 also when there is none.
OSErr DBFileRemove(const std::string& path);
OSErr DBFileSyncFolder(const std::string& folder);

// Creates and opens the first free own save temporary (OwnTemporaries::databaseSaveName, 0, 1, ...) beside the file.
OSErr CreateTempFile(const std::string& databasePath, DBFileHandle* temp);

// Puts the temporary file's contents at the database file's path in one atomic step: the two files are exchanged
// where the file system can, else the temporary file is renamed over the database file. The open handles follow
// the contents: afterwards `database` reads the new contents and `temp` the old ones (no longer at the database
// path). On failure nothing has changed.
OSErr SwapFiles(DBFileHandle* database, DBFileHandle* temp);
