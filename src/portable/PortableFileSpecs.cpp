// File specifiers and names of the portable file layer, and the helpers its other files share.

#include "portable/DatabaseFile.h"
#include "portable/PortableFiles.h"
#include "portable/PortableFilesInternal.h"
#include "portable/Utf16Text.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <mutex>

#include <dirent.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace PortableFilesInternal;

namespace {

std::mutex& specHookLock()
{
    static std::mutex lock;
    return lock;
}

CP_FaultHook& specInstalledHook()
{
    static CP_FaultHook hook;
    return hook;
}

// A name that can be one path component: not empty, ".", "..", and without "/" or NUL.
bool isOneComponent(std::u16string_view name)
{
    return !name.empty() && name != u"." && name != u".." && name.find(u'/') == std::u16string_view::npos
        && name.find(u'\0') == std::u16string_view::npos && name.size() <= kCPMaxNameUnits;
}

std::u16string_view unitsOf(const CString& text)
{
    return {text.GetUniCharPtr(), static_cast<std::size_t>(std::max<std::int16_t>(text.GetLength(), 0))};
}

} // namespace

namespace PortableFilesInternal {

std::string joinPath(const std::string& folder, const std::string& name)
{
    if (name.empty())
        return folder;
    return folder == "/" ? folder + name : folder + "/" + name;
}

OSErr folderPathOf(const CP_FileSpec& folder, std::string& path)
{
    if (!itemPath(folder, path))
        return kFileNotFoundErr;
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0)
        return statusOf(errno);
    return S_ISDIR(info.st_mode) ? kFileNoErr : kFileFolderNotFoundErr;
}

bool itemPath(const CP_FileSpec& spec, std::string& path)
{
    if (!spec.parent)
        return false;
    std::string name;
    if (!Utf16ToUtf8(spec.name, name))
        return false;
    path = joinPath(*spec.parent, name);
    return true;
}

OSErr specOfPath(const std::string& path, CP_FileSpec& spec)
{
    fs::path normal = fs::path(path).lexically_normal();
    if (!normal.is_absolute())
        return kFileParamErr;
    std::string text = normal.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    if (text == "/") {
        spec = {std::make_shared<const std::string>("/"), {}};
        return kFileNoErr;
    }
    const auto slash = text.find_last_of('/');
    std::u16string name;
    if (!Utf8ToUtf16(std::string_view(text).substr(slash + 1), name) || !isOneComponent(name))
        return kFileBadNameErr;
    spec = {std::make_shared<const std::string>(slash == 0 ? "/" : text.substr(0, slash)), std::move(name)};
    return kFileNoErr;
}

OSErr statusOf(int error)
{
    return DBFileErrorFromErrno(error);
}

OSErr statusOf(const std::error_code& error)
{
    return error ? DBFileErrorFromErrno(error.value()) : kFileNoErr;
}

OSErr injectedFault(CP_Step step, const std::string& path)
{
    CP_FaultHook hook;
    {
        std::lock_guard guard(specHookLock());
        hook = specInstalledHook();
    }
    const int fault = hook ? hook(step, path) : 0;
    return fault ? statusOf(fault) : kFileNoErr;
}

OSErr listFolder(const std::string& folder, std::vector<std::string>& names)
{
    names.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return statusOf(errno);
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    const int error = errno;
    ::closedir(dir);
    if (error)
        return statusOf(error);
    std::sort(names.begin(), names.end());
    return kFileNoErr;
}

OSErr checkFolder(const std::string& path)
{
    struct stat info { };
    if (::lstat(path.c_str(), &info) != 0)
        return statusOf(errno);
    return S_ISDIR(info.st_mode) ? kFileNoErr : kFileFolderNotFoundErr;
}

OSErr createFolder(const std::string& path, bool existingIsFine)
{
    if (const OSErr fault = injectedFault(CP_Step::CreateFolder, path); fault != kFileNoErr)
        return fault;
    if (::mkdir(path.c_str(), 0777) == 0)
        return kFileNoErr;
    const int error = errno;
    if (error == EEXIST && existingIsFine && checkFolder(path) == kFileNoErr)
        return kFileNoErr;
    return statusOf(error);
}

} // namespace PortableFilesInternal

void CP_SetFaultHookForTesting(CP_FaultHook hook)
{
    std::lock_guard guard(specHookLock());
    specInstalledHook() = std::move(hook);
}

void CP_InitFileSpec(CP_FileSpec& spec)
{
    spec = {};
}

void CP_CopyFileSpec(const CP_FileSpec& from, CP_FileSpec& to)
{
    to = from;
}

void CP_GetFileName(const CP_FileSpec& spec, CString& name)
{
    name.AssignUniChar(spec.name.data(), spec.name.size());
}

OSErr CP_SetFileName(CP_FileSpec& spec, const CString& name)
{
    // Checked on the whole text: GetUniCharPtr alone would stop at an embedded NUL and hide it.
    const std::u16string_view units = unitsOf(name);
    std::string bytes;
    if (!isOneComponent(units) || !Utf16ToUtf8(units, bytes))
        return kFileBadNameErr;
    spec.name.assign(units);
    return kFileNoErr;
}

void CP_GetFileExtension(const CP_FileSpec& spec, CString& extension)
{
    const auto point = spec.name.find_last_of(u'.');
    if (point == std::u16string::npos) {
        extension.Empty();
        return;
    }
    extension.AssignUniChar(spec.name.data() + point + 1, spec.name.size() - point - 1);
}

void CP_RemoveExtension(CString& name)
{
    const std::u16string_view units = unitsOf(name);
    const auto point = units.find_last_of(u'.');
    if (point != std::u16string_view::npos)
        name.Remove(static_cast<std::int16_t>(point), static_cast<std::int16_t>(units.size() - point));
}

OSErr CP_GetFullPath(const CP_FileSpec& spec, CString& path)
{
    if (!spec.parent)
        return kFileNotFoundErr;
    if (spec.parent->size() > kCPMaxParentPathBytes)
        return kFileBadNameErr;
    std::string bytes;
    std::u16string units;
    if (!itemPath(spec, bytes) || !Utf8ToUtf16(bytes, units))
        return kFileBadNameErr;
    path.AssignUniChar(units.data(), units.size());
    return kFileNoErr;
}

OSErr CP_MakeSpec(const CP_FileSpec& folder, CP_FileSpec& item)
{
    // Links to folders are fine here: the specifier names the folder by the path it was given.
    std::string path;
    if (const OSErr status = folderPathOf(folder, path); status != kFileNoErr)
        return status;
    item.parent = std::make_shared<const std::string>(path);
    return kFileNoErr;
}

OSErr CP_ChangeDirectory(CP_FileSpec& spec)
{
    CP_FileSpec folder = spec;
    if (const OSErr status = CP_MakeSpec(folder, spec); status != kFileNoErr)
        return status;
    spec.name.clear();
    return kFileNoErr;
}

OSErr CP_ResolveAlias(const CP_FileSpec& spec, CP_FileSpec& target)
{
    std::string path;
    if (!itemPath(spec, path))
        return kFileNotFoundErr;
    struct stat info { };
    if (::lstat(path.c_str(), &info) != 0)
        return statusOf(errno);
    if (!S_ISLNK(info.st_mode)) {
        target = spec;
        return kFileNoErr;
    }
    std::error_code error;
    const fs::path resolved = fs::canonical(path, error);
    if (error)
        return statusOf(error);
    return specOfPath(resolved.string(), target);
}
