#pragma once

// Helpers shared by the files of the portable file layer; not for its callers.

#include <string>
#include <system_error>
#include <vector>

#include "portable/PortableFiles.h"

namespace PortableFilesInternal {

// The path of the item a specifier names: its parent's path, joined with its name when it has one. False for a
// specifier without a parent.
bool itemPath(const CP_FileSpec& spec, std::string& path);
// The path of the folder a specifier names, links followed: 0; -43 when it names nothing, the status of the failed
// look-up, or -120 when it is no folder.
OSErr folderPathOf(const CP_FileSpec& folder, std::string& path);
// Joins a folder path and one component.
std::string joinPath(const std::string& folder, const std::string& name);
// A specifier of an absolute path: its folder as the parent and its last component as the name.
OSErr specOfPath(const std::string& path, CP_FileSpec& spec);

// The status of a failed system call or std::filesystem call.
OSErr statusOf(int error);
OSErr statusOf(const std::error_code& error);
// The status a test asked this step to fail with, or 0.
OSErr injectedFault(CP_Step step, const std::string& path);

// The names in a folder (without "." and ".."), in byte order.
OSErr listFolder(const std::string& folder, std::vector<std::string>& names);
// 0 when the path is an existing folder (not a link to one), -43 when nothing is there, -120 when it is no folder.
OSErr checkFolder(const std::string& path);
// Creates a folder; one that exists already is fine when `existingIsFine`.
OSErr createFolder(const std::string& path, bool existingIsFine);

} // namespace PortableFilesInternal
