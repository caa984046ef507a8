#include "portable/DatabaseFile.h"

#include "portable/OwnTemporaries.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

namespace {

// Names tried for the temporary file before giving up.
constexpr int kMaxTempFileNumber = 100000;

std::mutex& hookLock()
{
    static std::mutex lock;
    return lock;
}

DBFileFaultHook& installedHook()
{
    static DBFileFaultHook hook;
    return hook;
}

// The errno a test asked this step to fail with, or 0.
int injectedFault(DBFileStep step, const std::string& path)
{
    DBFileFaultHook hook;
    {
        std::lock_guard guard(hookLock());
        hook = installedHook();
    }
    return hook ? hook(step, path) : 0;
}

OSErr failStep(DBFileStep step, const std::string& path)
{
    const int fault = injectedFault(step, path);
    return fault ? DBFileErrorFromErrno(fault) : kFileNoErr;
}

OSErr lastError()
{
    return DBFileErrorFromErrno(errno);
}

} // namespace

OSErr DBFileErrorFromErrno(int error)
{
    switch (error) {
    case 0:
        return kFileNoErr;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return kFileDiskFullErr;
    case ENAMETOOLONG:
    case ELOOP:
        return kFileBadNameErr;
    case EMFILE:
    case ENFILE:
        return kFileTooManyOpenErr;
    case ENOENT:
        return kFileNotFoundErr;
    case EROFS:
        return kFileVolumeLockedErr;
    case EBUSY:
    case ETXTBSY:
        return kFileBusyErr;
    case EEXIST:
        return kFileDuplicateErr;
    case EINVAL:
    case EBADF:
    case EISDIR:
        return kFileParamErr;
    case EACCES:
    case EPERM:
        return kFilePermErr;
    case ENOMEM:
        return kFileMemFullErr;
    case ENOTDIR:
        return kFileFolderNotFoundErr;
    default:
        return kFileIOErr;
    }
}

int DBFileExchangeEntries(const std::string& first, const std::string& second)
{
    // Called through syscall() so that it builds on C libraries without the renameat2 wrapper.
    const auto result = syscall(SYS_renameat2, AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE);
    return result == 0 ? 0 : errno;
}

bool DBFileExchangeUnsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

void DBFileSetFaultHookForTesting(DBFileFaultHook hook)
{
    std::lock_guard guard(hookLock());
    installedHook() = std::move(hook);
}

std::string DBFileFolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string DBFileNameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool DBFileExists(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0;
}

std::string DBFileResolvedPath(const std::string& path)
{
    struct stat info { };
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return path;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

OSErr DBFileOpen(const std::string& path, DBFileHandle* file)
{
    if (const OSErr fault = failStep(DBFileStep::Open, path); fault != kFileNoErr)
        return fault;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return lastError();
    file->fd = fd;
    file->path = path;
    return kFileNoErr;
}

OSErr DBFileOpenRegular(const std::string& path, DBFileHandle* file)
{
    if (const OSErr fault = failStep(DBFileStep::Open, path); fault != kFileNoErr)
        return fault;
    // Not blocking, so a FIFO in the file's place is refused rather than waited on.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return lastError();
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return kFileParamErr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const OSErr status = lastError();
        ::close(fd);
        return status;
    }
    file->fd = fd;
    file->path = path;
    return kFileNoErr;
}

OSErr DBFileCreate(const std::string& path, DBFileHandle* file)
{
    if (const OSErr fault = failStep(DBFileStep::Create, path); fault != kFileNoErr)
        return fault;
    // The file holds the user's records: readable by the owner only.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return lastError();
    file->fd = fd;
    file->path = path;
    return kFileNoErr;
}

OSErr DBFileGetSize(const DBFileHandle& file, std::size_t* size)
{
    if (const OSErr fault = failStep(DBFileStep::Stat, file.path); fault != kFileNoErr)
        return fault;
    struct stat info { };
    if (::fstat(file.fd, &info) != 0)
        return lastError();
    if (info.st_size < 0)
        return kFileIOErr;
    *size = static_cast<std::size_t>(info.st_size);
    return kFileNoErr;
}

OSErr DBFileGetCreationDate(const DBFileHandle& file, double* seconds)
{
    if (const OSErr fault = failStep(DBFileStep::Stat, file.path); fault != kFileNoErr)
        return fault;
    struct statx info { };
    if (::statx(file.fd, "", AT_EMPTY_PATH, STATX_BTIME | STATX_MTIME, &info) == 0) {
        const statx_timestamp& time = (info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_mtime;
        *seconds = static_cast<double>(time.tv_sec) + time.tv_nsec / 1e9;
        return kFileNoErr;
    }
    struct stat fallback { };
    if (::fstat(file.fd, &fallback) != 0)
        return lastError();
    *seconds = static_cast<double>(fallback.st_mtim.tv_sec) + static_cast<double>(fallback.st_mtim.tv_nsec) / 1e9;
    return kFileNoErr;
}

OSErr DBFileReadAt(const DBFileHandle& file, std::size_t offset, void* buffer, std::size_t length)
{
    if (const OSErr fault = failStep(DBFileStep::Read, file.path); fault != kFileNoErr)
        return fault;
    auto* bytes = static_cast<char*>(buffer);
    while (length > 0) {
        const ssize_t got = ::pread(file.fd, bytes, length, static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        if (got == 0)
            return kFileEOFErr;
        bytes += got;
        offset += static_cast<std::size_t>(got);
        length -= static_cast<std::size_t>(got);
    }
    return kFileNoErr;
}

OSErr DBFileWriteAt(const DBFileHandle& file, std::size_t offset, const void* buffer, std::size_t length)
{
    if (const OSErr fault = failStep(DBFileStep::Write, file.path); fault != kFileNoErr)
        return fault;
    const auto* bytes = static_cast<const char*>(buffer);
    while (length > 0) {
        const ssize_t put = ::pwrite(file.fd, bytes, length, static_cast<off_t>(offset));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        if (put == 0)
            return kFileIOErr;
        bytes += put;
        offset += static_cast<std::size_t>(put);
        length -= static_cast<std::size_t>(put);
    }
    return kFileNoErr;
}

OSErr DBFileSync(const DBFileHandle& file)
{
    if (const OSErr fault = failStep(DBFileStep::Sync, file.path); fault != kFileNoErr)
        return fault;
    return ::fsync(file.fd) == 0 ? kFileNoErr : lastError();
}

void DBFileStartWriteback(const DBFileHandle& file)
{
#ifdef SYNC_FILE_RANGE_WRITE
    if (file.isOpen())
        (void)::sync_file_range(file.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)file;
#endif
}

OSErr DBFileClose(DBFileHandle* file)
{
    if (!file->isOpen())
        return kFileNoErr;
    const int fd = std::exchange(file->fd, -1);
    if (const OSErr fault = failStep(DBFileStep::Close, file->path); fault != kFileNoErr) {
        ::close(fd);
        return fault;
    }
    // The descriptor is gone whatever close answers, so it is never retried.
    return ::close(fd) == 0 ? kFileNoErr : lastError();
}

OSErr DBFileCopyPermissions(const DBFileHandle& from, const DBFileHandle& to, unsigned kept)
{
    struct stat info { };
    if (::fstat(from.fd, &info) != 0)
        return lastError();
    if (::fchmod(to.fd, info.st_mode & kept & 07777) != 0)
        return lastError();
    // Only a privileged process may give the file away; for anyone else the owner is already the same.
    if (::fchown(to.fd, info.st_uid, info.st_gid) != 0 && errno != EPERM)
        return lastError();
    return kFileNoErr;
}

OSErr DBFileRename(const std::string& from, const std::string& to)
{
    if (const OSErr fault = failStep(DBFileStep::Rename, from); fault != kFileNoErr)
        return fault;
    if (::rename(from.c_str(), to.c_str()) != 0)
        return lastError();
    return kFileNoErr;
}

OSErr DBFileRemove(const std::string& path)
{
    if (const OSErr fault = failStep(DBFileStep::Remove, path); fault != kFileNoErr)
        return fault;
    if (::unlink(path.c_str()) == 0 || errno == ENOENT)
        return kFileNoErr;
    return lastError();
}

OSErr DBFileSyncFolder(const std::string& folder)
{
    if (const OSErr fault = failStep(DBFileStep::SyncFolder, folder); fault != kFileNoErr)
        return fault;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return lastError();
    const OSErr status = ::fsync(fd) == 0 ? kFileNoErr : lastError();
    ::close(fd);
    return status;
}

OSErr CreateTempFile(const std::string& databasePath, DBFileHandle* temp)
{
    const std::string folder = DBFileFolderOf(databasePath);
    for (int number = 0; number < kMaxTempFileNumber; ++number) {
        const std::string name = OwnTemporaries::databaseSaveName(DBFileNameOf(databasePath), number);
        const OSErr status = DBFileCreate(folder + "/" + name, temp);
        if (status != kFileDuplicateErr)
            return status;
    }
    return kFileDuplicateErr;
}

OSErr SwapFiles(DBFileHandle* database, DBFileHandle* temp)
{
    int fault = injectedFault(DBFileStep::Exchange, temp->path);
    if (!fault)
        fault = DBFileExchangeEntries(temp->path, database->path);
    if (fault) {
        // Where the file system cannot exchange two files, an atomic rename does the job instead.
        if (!DBFileExchangeUnsupported(fault))
            return DBFileErrorFromErrno(fault);
        if (const OSErr renameFault = DBFileRename(temp->path, database->path); renameFault != kFileNoErr)
            return renameFault;
    }
    std::swap(database->fd, temp->fd);
    return kFileNoErr;
}
