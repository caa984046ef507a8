// Folders of the portable file layer: creation, deletion, the one folder listing, copies and dated backups.

#include "portable/DatabaseFile.h"
#include "portable/PortableFiles.h"
#include "portable/PortableFilesInternal.h"
#include "portable/PortableFolderSource.h"
#include "portable/Utf16Text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace PortableFilesInternal;

namespace {

// The one folder listing of the process (CP_EnumerateDirectory).
struct Listing {
    std::mutex lock;
    std::shared_ptr<const std::string> folder;
    std::vector<std::string> names;
};

Listing& listing()
{
    static Listing current;
    return current;
}

OSErr removeEntry(const std::string& path)
{
    if (const OSErr fault = injectedFault(CP_Step::Remove, path); fault != kFileNoErr)
        return fault;
    std::error_code error;
    fs::remove_all(path, error); // removes a link, never what it leads to
    return statusOf(error);
}

OSErr copyEntry(const std::string& from, const std::string& to)
{
    if (const OSErr fault = injectedFault(CP_Step::Copy, to); fault != kFileNoErr)
        return fault;
    std::error_code error;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    return statusOf(error);
}

OSErr copyLink(const std::string& from, const std::string& to)
{
    if (const OSErr fault = injectedFault(CP_Step::Copy, to); fault != kFileNoErr)
        return fault;
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(to, error)))
        fs::remove(to, error);
    fs::copy_symlink(from, to, error);
    return statusOf(error);
}

OSErr copyFolder(const std::string& source, const std::string& target, bool withFolders)
{
    if (const OSErr status = createFolder(target, true); status != kFileNoErr)
        return status;
    std::vector<std::string> names;
    if (const OSErr status = listFolder(source, names); status != kFileNoErr)
        return status;
    for (const std::string& name : names) {
        const std::string from = joinPath(source, name);
        const std::string to = joinPath(target, name);
        struct stat info { };
        if (::lstat(from.c_str(), &info) != 0)
            return statusOf(errno);
        OSErr status = kFileNoErr;
        if (S_ISREG(info.st_mode))
            status = copyEntry(from, to);
        else if (S_ISLNK(info.st_mode))
            status = copyLink(from, to);
        else if (S_ISDIR(info.st_mode) && withFolders)
            status = copyFolder(from, to, true);
        if (status != kFileNoErr)
            return status;
    }
    return kFileNoErr;
}

// Whether `path` is `folder` or lies inside it, both with their links resolved.
bool isSameOrInside(const std::string& path, const std::string& folder)
{
    std::error_code error;
    const fs::path resolvedPath = fs::weakly_canonical(path, error);
    if (error)
        return false;
    const fs::path resolvedFolder = fs::weakly_canonical(folder, error);
    if (error)
        return false;
    auto [folderEnd, pathAt] =
        std::mismatch(resolvedFolder.begin(), resolvedFolder.end(), resolvedPath.begin(), resolvedPath.end());
    (void)pathAt;
    return folderEnd == resolvedFolder.end();
}

bool lessIgnoringCase(const std::string& left, const std::string& right)
{
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) < std::tolower(static_cast<unsigned char>(b));
    });
}

OSErr folderSpecFrom(const std::string& path, CP_FileSpec& spec)
{
    if (path.empty())
        return kFileNotFoundErr;
    return specOfPath(path, spec);
}

} // namespace

OSErr CP_CreateDirectory(const CP_FileSpec& spec)
{
    if (spec.name.empty())
        return kFileNoErr;
    std::string path;
    if (!itemPath(spec, path))
        return kFileNotFoundErr;
    return createFolder(path, false);
}

OSErr CP_DeleteDirectory(const CP_FileSpec& spec)
{
    std::string path;
    if (spec.name.empty() || !itemPath(spec, path))
        return kFileBadNameErr;
    if (const OSErr status = checkFolder(path); status != kFileNoErr)
        return status;
    return removeEntry(path) == kFileNoErr ? kFileNoErr : kFileNotFoundErr;
}

OSErr CP_DeleteDirectoryContents(const CP_FileSpec& spec)
{
    std::string path;
    if (!itemPath(spec, path))
        return kFileNotFoundErr;
    if (const OSErr status = checkFolder(path); status != kFileNoErr)
        return status;
    std::vector<std::string> names;
    if (const OSErr status = listFolder(path, names); status != kFileNoErr)
        return status;
    for (const std::string& name : names) {
        if (const OSErr status = removeEntry(joinPath(path, name)); status != kFileNoErr)
            return status;
    }
    return kFileNoErr;
}

OSErr CP_EnumerateDirectory(const CP_FileSpec& folder, std::uint64_t& index)
{
    std::string path;
    if (const OSErr status = folderPathOf(folder, path); status != kFileNoErr)
        return status;
    std::vector<std::string> names;
    if (const OSErr status = listFolder(path, names); status != kFileNoErr)
        return status;
    Listing& current = listing();
    std::lock_guard guard(current.lock);
    current.folder = std::make_shared<const std::string>(path);
    current.names = std::move(names);
    index = 1;
    return kFileNoErr;
}

bool CP_GetNextFileInDirectory(std::uint64_t& index, CP_FileSpec& entry, bool& isFolder)
{
    Listing& current = listing();
    std::lock_guard guard(current.lock);
    while (index >= 1 && index <= current.names.size()) {
        const std::string& name = current.names[index - 1];
        ++index;
        CP_FileSpec found{current.folder, {}};
        if (!Utf8ToUtf16(name, found.name) || found.name.size() > kCPMaxNameUnits)
            continue; // a name this layer cannot hold
        const std::string path = joinPath(*current.folder, name);
        struct stat info { };
        if (::lstat(path.c_str(), &info) != 0)
            continue; // deleted since the listing began
        if (S_ISLNK(info.st_mode)) {
            std::error_code error;
            const fs::path target = fs::canonical(path, error);
            CP_FileSpec resolved;
            if (!error && specOfPath(target.string(), resolved) == kFileNoErr && ::stat(path.c_str(), &info) == 0)
                found = std::move(resolved);
        }
        isFolder = S_ISDIR(info.st_mode);
        entry = std::move(found);
        return true;
    }
    return false;
}

OSErr CP_GetDesktopDirectory(CP_FileSpec& spec)
{
    const std::string path = PortableDesktopFolder();
    if (path.empty() || checkFolder(path) != kFileNoErr)
        return kFileNotFoundErr;
    return folderSpecFrom(path, spec);
}

OSErr CP_GetTempDirectory(CP_FileSpec& spec)
{
    const std::string path = PortableTemporaryFolder();
    if (path.empty())
        return kFileNotFoundErr;
    std::error_code error;
    if (!fs::is_directory(path, error)) {
        // The folder may hold clear copies of records: its owner alone may enter it.
        if (!fs::create_directories(path, error) && error)
            return statusOf(error);
        fs::permissions(path, fs::perms::owner_all, error);
        if (error)
            return statusOf(error);
    }
    return folderSpecFrom(path, spec);
}

OSErr CP_CopyDirectory(const CP_FileSpec& source, const CP_FileSpec& target, bool withFolders)
{
    std::string from;
    std::string to;
    if (!itemPath(source, from) || !itemPath(target, to))
        return kFileNotFoundErr;
    if (const OSErr status = checkFolder(from); status != kFileNoErr)
        return status;
    // A copy into the folder itself would copy its own copies without end.
    if (isSameOrInside(to, from))
        return kFileParamErr;
    return copyFolder(from, to, withFolders);
}

std::string CP_BackupFolderName(const std::tm& localTime)
{
    char name[64];
    std::snprintf(name, sizeof name, "%02d%02d%02d_%02d%02d%02d", localTime.tm_year % 100, localTime.tm_mon + 1,
        localTime.tm_mday, localTime.tm_hour, localTime.tm_min, localTime.tm_sec);
    return name;
}

OSErr CP_BackupDirectory(const CP_FileSpec& source, const CP_FileSpec& backupFolder, int keep)
{
    keep = std::min(keep, kCPMaxBackupCopies);
    std::string backupPath;
    if (!itemPath(backupFolder, backupPath))
        return kFileNotFoundErr;
    if (const OSErr status = createFolder(backupPath, true); status != kFileNoErr)
        return status;

    // The first ten subfolders in name order, then sorted without regard to case: the oldest come first.
    std::vector<std::string> names;
    if (const OSErr status = listFolder(backupPath, names); status != kFileNoErr)
        return status;
    std::vector<std::string> copies;
    for (const std::string& name : names) {
        if (copies.size() >= static_cast<std::size_t>(kCPMaxBackupCopies))
            break;
        if (checkFolder(joinPath(backupPath, name)) == kFileNoErr)
            copies.push_back(name);
    }
    std::stable_sort(copies.begin(), copies.end(), lessIgnoringCase);
    // Room for the new copy: one fewer than the number to keep remain. A copy that cannot be deleted stays; the
    // new backup matters more than the old one.
    const std::size_t remain = keep > 1 ? static_cast<std::size_t>(keep - 1) : 0;
    for (std::size_t i = 0; i + remain < copies.size(); ++i)
        (void)removeEntry(joinPath(backupPath, copies[i]));

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::u16string name;
    if (!Utf8ToUtf16(CP_BackupFolderName(local), name))
        return kFileBadNameErr;
    const CP_FileSpec copy{std::make_shared<const std::string>(backupPath), std::move(name)};
    return CP_CopyDirectory(source, copy, false);
}
