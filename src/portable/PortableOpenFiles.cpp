// Open files of the portable file layer: 16-bit file numbers over POSIX descriptors, and whole-file operations
// by specifier (times, exchange, rename, copy, move, delete).

#include "portable/DatabaseFile.h"
#include "portable/PortableFiles.h"
#include "portable/PortableFilesInternal.h"
#include "portable/PortableFolderSource.h"
#include "portable/Utf16Text.h"

#include <cerrno>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace PortableFilesInternal;

namespace {

// The open files. Each operation holds the lock while it uses a descriptor, so a number closed on another thread
// can never reach a descriptor the system has handed out again.
struct OpenFiles {
    std::mutex lock;
    std::map<CP_FileRef, int> descriptors;
};

OpenFiles& openFiles()
{
    static OpenFiles files;
    return files;
}

// Registers a descriptor under the lowest free number; closes it when every number is taken.
OSErr registerDescriptor(int fd, CP_FileRef& file)
{
    OpenFiles& files = openFiles();
    std::lock_guard guard(files.lock);
    if (files.descriptors.size() < kCPMaxOpenFiles) {
        CP_FileRef number = 1;
        for (const auto& [taken, unused] : files.descriptors) {
            if (taken != number)
                break;
            ++number;
        }
        files.descriptors.emplace(number, fd);
        file = number;
        return kFileNoErr;
    }
    ::close(fd);
    return kFileTooManyOpenErr;
}

// Runs `work(fd)` under the lock; -50 for a number that is not open.
template <typename Work> OSErr withDescriptor(CP_FileRef file, Work work)
{
    OpenFiles& files = openFiles();
    std::lock_guard guard(files.lock);
    const auto found = files.descriptors.find(file);
    if (found == files.descriptors.end())
        return kFileParamErr;
    return work(found->second);
}

double secondsOf(const statx_timestamp& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

OSErr timesOf(int folderFd, const char* path, int flags, CP_FileTimes& times)
{
    struct statx info { };
    if (::statx(folderFd, path, flags, STATX_BTIME | STATX_MTIME, &info) != 0)
        return statusOf(errno);
    times.modified = secondsOf(info.stx_mtime);
    times.created = (info.stx_mask & STATX_BTIME) ? secondsOf(info.stx_btime) : times.modified;
    return kFileNoErr;
}

bool exists(const std::string& path)
{
    struct stat info { };
    return ::lstat(path.c_str(), &info) == 0;
}

// The path of an existing item named by a specifier with a name (never the parent folder itself).
OSErr existingItem(const CP_FileSpec& spec, std::string& path)
{
    if (spec.name.empty())
        return kFileBadNameErr;
    if (!itemPath(spec, path) || !exists(path))
        return kFileNotFoundErr;
    return kFileNoErr;
}

// The path in the folder named by `folder` that the item of `item` would have there.
OSErr destinationIn(const CP_FileSpec& folder, const CP_FileSpec& item, std::string& path)
{
    std::string folderPath;
    std::string name;
    if (!Utf16ToUtf8(item.name, name))
        return kFileNotFoundErr;
    if (const OSErr status = folderPathOf(folder, folderPath); status != kFileNoErr)
        return status;
    path = joinPath(folderPath, name);
    return kFileNoErr;
}

// The paths of an existing item and of where it would go in the folder.
OSErr itemAndDestination(const CP_FileSpec& item, const CP_FileSpec& folder, std::string& from, std::string& to)
{
    if (const OSErr status = existingItem(item, from); status != kFileNoErr)
        return status;
    return destinationIn(folder, item, to);
}

// Exchanges two entries through a third name where the file system cannot exchange them in one step.
OSErr exchangeThroughThirdName(const std::string& first, const std::string& second)
{
    std::string spare;
    for (int number = 0; number < 1000 && (spare.empty() || exists(spare)); ++number)
        spare = first + ".exchange." + std::to_string(number);
    if (exists(spare))
        return kFileDuplicateErr;
    if (::rename(first.c_str(), spare.c_str()) != 0)
        return statusOf(errno);
    if (::rename(second.c_str(), first.c_str()) != 0) {
        const int error = errno;
        (void)::rename(spare.c_str(), first.c_str()); // back as it was; the first failure is the one reported
        return statusOf(error);
    }
    if (::rename(spare.c_str(), second.c_str()) != 0) {
        const int error = errno;
        (void)::rename(first.c_str(), second.c_str());
        (void)::rename(spare.c_str(), first.c_str());
        return statusOf(error);
    }
    return kFileNoErr;
}

} // namespace

bool CP_FileExists(const CP_FileSpec& spec)
{
    std::string path;
    return itemPath(spec, path) && exists(path);
}

OSErr CP_DeleteFile(const CP_FileSpec& spec)
{
    std::string path;
    if (spec.name.empty() || !itemPath(spec, path))
        return kFileBadNameErr;
    if (const OSErr fault = injectedFault(CP_Step::Remove, path); fault != kFileNoErr)
        return fault;
    std::error_code error;
    fs::remove(path, error);
    return statusOf(error);
}

OSErr CP_OpenFile(const CP_FileSpec& spec, CP_Permission permission, CP_FileRef& file)
{
    std::string path;
    if (const OSErr status = existingItem(spec, path); status != kFileNoErr)
        return status;
    int flags = O_RDWR;
    if (permission == CP_Permission::Read)
        flags = O_RDONLY;
    else if (permission == CP_Permission::Write)
        flags = O_WRONLY;
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return statusOf(errno);
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return kFileParamErr;
    }
    return registerDescriptor(fd, file);
}

OSErr CP_CreateFile(const CP_FileSpec& spec)
{
    std::string path;
    if (spec.name.empty() || !itemPath(spec, path))
        return kFileBadNameErr;
    // Owner only: what this layer writes are exported records.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return statusOf(errno);
    ::close(fd);
    return kFileNoErr;
}

OSErr CP_CreateTempFile(CP_FileSpec& spec, CP_FileRef& file)
{
    CP_FileSpec folder;
    if (const OSErr status = CP_GetTempDirectory(folder); status != kFileNoErr)
        return status;
    std::string path;
    if (!itemPath(folder, path))
        return kFileNotFoundErr;
    std::string pattern = joinPath(path, "temp.XXXXXX");
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return statusOf(errno);
    CP_FileSpec made;
    if (const OSErr status = specOfPath(pattern, made); status != kFileNoErr) {
        ::close(fd);
        ::unlink(pattern.c_str());
        return status;
    }
    if (const OSErr status = registerDescriptor(fd, file); status != kFileNoErr) {
        ::unlink(pattern.c_str());
        return status;
    }
    spec = std::move(made);
    return kFileNoErr;
}

OSErr CP_CloseFile(CP_FileRef file)
{
    OpenFiles& files = openFiles();
    std::lock_guard guard(files.lock);
    const auto found = files.descriptors.find(file);
    if (found == files.descriptors.end())
        return kFileParamErr;
    const int fd = found->second;
    files.descriptors.erase(found);
    // The descriptor is gone whatever close answers, so the number is freed either way.
    return ::close(fd) == 0 ? kFileNoErr : statusOf(errno);
}

OSErr CP_ReadFile(CP_FileRef file, void* buffer, std::int32_t& count)
{
    const std::int32_t wanted = count;
    count = 0;
    if (wanted < 0 || (wanted > 0 && !buffer))
        return kFileParamErr;
    return withDescriptor(file, [&](int fd) {
        auto* bytes = static_cast<char*>(buffer);
        while (count < wanted) {
            const ssize_t got = ::read(fd, bytes + count, static_cast<std::size_t>(wanted - count));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return statusOf(errno);
            if (got == 0)
                return kFileEOFErr;
            count += static_cast<std::int32_t>(got);
        }
        return kFileNoErr;
    });
}

OSErr CP_WriteFile(CP_FileRef file, const void* buffer, std::int32_t& count)
{
    const std::int32_t wanted = count;
    count = 0;
    if (wanted < 0 || (wanted > 0 && !buffer))
        return kFileParamErr;
    return withDescriptor(file, [&](int fd) {
        const auto* bytes = static_cast<const char*>(buffer);
        while (count < wanted) {
            const ssize_t put = ::write(fd, bytes + count, static_cast<std::size_t>(wanted - count));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return put < 0 ? statusOf(errno) : kFileIOErr;
            count += static_cast<std::int32_t>(put);
        }
        return kFileNoErr;
    });
}

OSErr CP_FlushFile(CP_FileRef file)
{
    return withDescriptor(file, [](int fd) { return ::fsync(fd) == 0 ? kFileNoErr : statusOf(errno); });
}

OSErr CP_SetFileLength(CP_FileRef file, std::int64_t length)
{
    if (length < 0)
        return kFileParamErr;
    return withDescriptor(file,
        [length](int fd) { return ::ftruncate(fd, static_cast<off_t>(length)) == 0 ? kFileNoErr : statusOf(errno); });
}

OSErr CP_SetFilePosition(CP_FileRef file, CP_PositionMode mode, std::int64_t offset)
{
    int whence = SEEK_SET;
    if (mode == CP_PositionMode::FromEnd)
        whence = SEEK_END;
    else if (mode == CP_PositionMode::FromCurrent)
        whence = SEEK_CUR;
    else if (mode != CP_PositionMode::FromStart)
        return kFileParamErr;
    return withDescriptor(file, [offset, whence](int fd) {
        return ::lseek(fd, static_cast<off_t>(offset), whence) >= 0 ? kFileNoErr : statusOf(errno);
    });
}

OSErr CP_GetFileLength(CP_FileRef file, std::int64_t& length)
{
    return withDescriptor(file, [&length](int fd) {
        struct stat info { };
        if (::fstat(fd, &info) != 0)
            return statusOf(errno);
        length = static_cast<std::int64_t>(info.st_size);
        return kFileNoErr;
    });
}

OSErr CP_GetFileTimes(const CP_FileSpec& spec, CP_FileTimes& times)
{
    std::string path;
    if (!itemPath(spec, path))
        return kFileNotFoundErr;
    return timesOf(AT_FDCWD, path.c_str(), 0, times);
}

OSErr CP_GetFileTimes(CP_FileRef file, CP_FileTimes& times)
{
    return withDescriptor(file, [&times](int fd) { return timesOf(fd, "", AT_EMPTY_PATH, times); });
}

OSErr CP_SetFileTimes(const CP_FileSpec& spec, const CP_FileTimes& times)
{
    std::string path;
    if (!itemPath(spec, path))
        return kFileNotFoundErr;
    timespec stamps[2] = {};
    stamps[0].tv_nsec = UTIME_OMIT;
    const double whole = static_cast<double>(static_cast<std::int64_t>(times.modified));
    stamps[1].tv_sec = static_cast<time_t>(whole);
    stamps[1].tv_nsec = static_cast<long>((times.modified - whole) * 1e9);
    if (stamps[1].tv_nsec < 0) {
        stamps[1].tv_sec -= 1;
        stamps[1].tv_nsec += 1000000000L;
    }
    return ::utimensat(AT_FDCWD, path.c_str(), stamps, 0) == 0 ? kFileNoErr : statusOf(errno);
}

OSErr CP_SwapFiles(const CP_FileSpec& first, const CP_FileSpec& second, CP_FileRef& firstFile, CP_FileRef& secondFile)
{
    std::string firstPath;
    std::string secondPath;
    if (const OSErr status = existingItem(first, firstPath); status != kFileNoErr)
        return status;
    if (const OSErr status = existingItem(second, secondPath); status != kFileNoErr)
        return status;
    if (const OSErr fault = injectedFault(CP_Step::Rename, firstPath); fault != kFileNoErr)
        return fault;
    if (const int error = DBFileExchangeEntries(firstPath, secondPath); error != 0) {
        if (!DBFileExchangeUnsupported(error))
            return statusOf(error);
        if (const OSErr status = exchangeThroughThirdName(firstPath, secondPath); status != kFileNoErr)
            return status;
    }
    // An open descriptor follows its file, so each number is handed to the path its file now has.
    std::swap(firstFile, secondFile);
    return kFileNoErr;
}

OSErr CP_RenameFile(const CP_FileSpec& item, const CP_FileSpec& newName)
{
    std::string from;
    if (const OSErr status = existingItem(item, from); status != kFileNoErr)
        return status;
    std::string name;
    if (newName.name.empty() || !Utf16ToUtf8(newName.name, name))
        return kFileBadNameErr;
    const std::string to = joinPath(*item.parent, name);
    if (exists(to))
        return kFileDuplicateErr;
    if (const OSErr fault = injectedFault(CP_Step::Rename, from); fault != kFileNoErr)
        return fault;
    return ::rename(from.c_str(), to.c_str()) == 0 ? kFileNoErr : statusOf(errno);
}

OSErr CP_CopyFile(const CP_FileSpec& item, const CP_FileSpec& folder, bool /*unused*/)
{
    std::string from;
    std::string to;
    if (const OSErr status = itemAndDestination(item, folder, from, to); status != kFileNoErr)
        return status;
    struct stat info { };
    if (::lstat(from.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        CP_FileSpec target;
        if (const OSErr status = specOfPath(to, target); status != kFileNoErr)
            return status;
        return CP_CopyDirectory(item, target, true);
    }
    if (const OSErr fault = injectedFault(CP_Step::Copy, to); fault != kFileNoErr)
        return fault;
    std::error_code error;
    if (fs::exists(to, error) && fs::equivalent(from, to, error))
        return kFileParamErr; // the file itself: nothing to copy, and copying would empty it
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    return statusOf(error);
}

OSErr CP_MoveFile(const CP_FileSpec& item, const CP_FileSpec& folder, bool /*unused*/)
{
    std::string from;
    std::string to;
    if (const OSErr status = itemAndDestination(item, folder, from, to); status != kFileNoErr)
        return status;
    if (const OSErr fault = injectedFault(CP_Step::Rename, from); fault != kFileNoErr)
        return fault;
    if (::rename(from.c_str(), to.c_str()) == 0)
        return kFileNoErr;
    if (errno != EXDEV)
        return statusOf(errno);
    // Another file system: copy, then delete the original only once the copy is whole.
    if (const OSErr status = CP_CopyFile(item, folder); status != kFileNoErr)
        return status;
    std::error_code error;
    fs::remove_all(from, error);
    return statusOf(error);
}
