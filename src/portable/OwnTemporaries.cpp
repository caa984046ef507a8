#include "portable/OwnTemporaries.h"

#include "portable/DatabaseFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

constexpr const char* kDatabaseSaveMarker = ".td-temp.";
constexpr const char* kReplacementMarker = ".td-write.";

bool hasMarkedTail(const std::string& name, const std::string& marker)
{
    // "." + a file name of at least one character + marker + a tag of at least one character.
    const std::size_t at = name.rfind(marker);
    return name.size() > 1 && name.front() == '.' && at != std::string::npos && at >= 2
        && at + marker.size() < name.size();
}

} // namespace

namespace OwnTemporaries {

std::string databaseSaveName(const std::string& databaseName, int number)
{
    return "." + databaseName + kDatabaseSaveMarker + std::to_string(number);
}

std::string replacementPrefix(const std::string& fileName)
{
    return "." + fileName + kReplacementMarker;
}

bool isOwnTemporary(const std::string& name)
{
    return hasMarkedTail(name, kDatabaseSaveMarker) || hasMarkedTail(name, kReplacementMarker);
}

bool wipeFile(const std::string& path, std::size_t limit)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info { };
    // A file with another name is someone's file too: a link planted where ours lie must not zero it.
    bool wiped = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_size >= 0
        && std::size_t(info.st_size) <= limit;
    if (wiped) {
        static const std::vector<char> zeros(std::size_t(64) * 1024, '\0');
        std::size_t left = std::size_t(info.st_size);
        off_t offset = 0;
        while (wiped && left > 0) {
            const std::size_t piece = std::min(left, zeros.size());
            const ssize_t written = ::pwrite(fd, zeros.data(), piece, offset);
            wiped = written > 0;
            if (wiped) {
                left -= std::size_t(written);
                offset += written;
            }
        }
        wiped = wiped && ::fsync(fd) == 0;
    }
    ::close(fd);
    return wiped;
}

int removeIn(const std::string& folder, std::size_t wipeLimit)
{
    std::vector<std::string> found;
    if (DIR* listing = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(listing)) {
            if (isOwnTemporary(entry->d_name))
                found.emplace_back(entry->d_name);
        }
        ::closedir(listing);
    }
    int removed = 0;
    for (const std::string& name : found) {
        const std::string path = folder + "/" + name;
        struct stat info { };
        if (::lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
            continue;
        if (S_ISREG(info.st_mode))
            (void)wipeFile(path, wipeLimit);
        if (DBFileRemove(path) == kFileNoErr)
            ++removed;
    }
    if (removed > 0)
        (void)DBFileSyncFolder(folder);
    return removed;
}

} // namespace OwnTemporaries
