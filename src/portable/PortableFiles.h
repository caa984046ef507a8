#pragma once

// The portable file layer: plain functions, all named CP_, over the platform's files and folders. An item is named
// by a file specifier (its parent folder and its name), an open file by a 16-bit file number, and every result is a
// file-system status (0, or a negative code of DatabaseStatus.h: -43 when a specifier names nothing, -48 when an
// item to create exists already, -37 for a name that cannot be one path component). Never an exception.
//
// Names are one path component: a specifier can never point outside its parent folder. Recursive copies and
// deletes never follow symbolic links; they copy or delete the link itself.

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "portable/CString.h"
#include "portable/DatabaseStatus.h"

// An open file: a number handed out by CP_OpenFile, CP_CreateTempFile; 0 is never one.
using CP_FileRef = std::int16_t;

inline constexpr std::size_t kCPMaxNameUnits = 255; // UTF-16 units of a name
inline constexpr std::size_t kCPMaxParentPathBytes = 999; // longest parent path CP_GetFullPath answers
inline constexpr std::size_t kCPMaxOpenFiles = 1024;
inline constexpr int kCPMaxBackupCopies = 10;

struct CP_FileSpec {
    // Absolute path (UTF-8) of the parent folder; copies of a specifier share it. Null until the specifier is made.
    std::shared_ptr<const std::string> parent;
    // One path component, or empty: then the specifier names the parent folder itself (CP_ChangeDirectory).
    std::u16string name;
};

enum class CP_Permission : std::uint8_t { Read = 1, Write = 2, ReadWrite = 3 };
enum class CP_PositionMode : std::uint8_t { FromStart = 1, FromEnd = 2, FromCurrent = 3 };

// Seconds since 1970. The creation time is the birth time where the file system keeps one, else the modification.
struct CP_FileTimes {
    double created = 0;
    double modified = 0;
};

// Specifiers and names.
void CP_InitFileSpec(CP_FileSpec& spec); // empties the specifier
void CP_CopyFileSpec(const CP_FileSpec& from, CP_FileSpec& to);
void CP_GetFileName(const CP_FileSpec& spec, CString& name);
// Refuses (-37, the specifier unchanged) a name that is empty, ".", "..", holds "/" or NUL or a lone surrogate, or
// is longer than kCPMaxNameUnits.
OSErr CP_SetFileName(CP_FileSpec& spec, const CString& name);
// The part of the specifier's name after its last point; empty when there is no point.
void CP_GetFileExtension(const CP_FileSpec& spec, CString& extension);
// Removes the last point and what follows it; a name without a point stays whole.
void CP_RemoveExtension(CString& name);
// The full path of the item; -43 (path untouched) when the specifier has no parent, -37 when the parent's path is
// longer than kCPMaxParentPathBytes.
OSErr CP_GetFullPath(const CP_FileSpec& spec, CString& path);
// Makes the existing folder named by `folder` the parent of `item` (its name is kept).
OSErr CP_MakeSpec(const CP_FileSpec& folder, CP_FileSpec& item);
// Turns a specifier of an existing folder into one whose parent is that folder and whose name is empty.
OSErr CP_ChangeDirectory(CP_FileSpec& spec);
// The item a symbolic link leads to (followed to the end), or the item itself when it is no link.
OSErr CP_ResolveAlias(const CP_FileSpec& spec, CP_FileSpec& target);

// Files.
bool CP_FileExists(const CP_FileSpec& spec);
// Deletes a file, a link or an empty folder; 0 also when nothing is there.
OSErr CP_DeleteFile(const CP_FileSpec& spec);
OSErr CP_OpenFile(const CP_FileSpec& spec, CP_Permission permission, CP_FileRef& file);
// Creates an empty file readable and writable by its owner only; -48 when the name exists.
OSErr CP_CreateFile(const CP_FileSpec& spec);
// Creates and opens (for reading and writing) a new, uniquely named file in the temporary-items folder.
OSErr CP_CreateTempFile(CP_FileSpec& spec, CP_FileRef& file);
OSErr CP_CloseFile(CP_FileRef file);
// Move up to `count` bytes at the file's position; `count` becomes the number moved. Reading past the end
// answers -39 with the bytes that were there.
OSErr CP_ReadFile(CP_FileRef file, void* buffer, std::int32_t& count);
OSErr CP_WriteFile(CP_FileRef file, const void* buffer, std::int32_t& count);
OSErr CP_FlushFile(CP_FileRef file);
OSErr CP_SetFileLength(CP_FileRef file, std::int64_t length);
// Moves the file's position; the length is left as it is.
OSErr CP_SetFilePosition(CP_FileRef file, CP_PositionMode mode, std::int64_t offset);
OSErr CP_GetFileLength(CP_FileRef file, std::int64_t& length);
OSErr CP_GetFileTimes(const CP_FileSpec& spec, CP_FileTimes& times);
OSErr CP_GetFileTimes(CP_FileRef file, CP_FileTimes& times);
// Sets the modification time; the system keeps creation times itself, so `created` is not used.
OSErr CP_SetFileTimes(const CP_FileSpec& spec, const CP_FileTimes& times);
// Exchanges the two items in place (-43 when either is missing); on success the two file numbers are swapped, so
// each goes on naming the file at its own path.
OSErr CP_SwapFiles(const CP_FileSpec& first, const CP_FileSpec& second, CP_FileRef& firstFile, CP_FileRef& secondFile);
// Gives the item of `item` the name of `newName` in the same folder; -43 when it is missing, -48 when that name
// exists.
OSErr CP_RenameFile(const CP_FileSpec& item, const CP_FileSpec& newName);
// Copy or move the item into the folder named by `folder`, replacing a file of the same name there (-43 when
// either is missing). A folder is copied whole. The third argument is not used.
OSErr CP_CopyFile(const CP_FileSpec& item, const CP_FileSpec& folder, bool unused = false);
OSErr CP_MoveFile(const CP_FileSpec& item, const CP_FileSpec& folder, bool unused = false);

// Folders.
// Creates the named folder; -48 when it exists; an empty name succeeds without creating anything.
OSErr CP_CreateDirectory(const CP_FileSpec& spec);
// Deletes the folder with everything in it; -43 when it is missing or its contents cannot all be deleted.
OSErr CP_DeleteDirectory(const CP_FileSpec& spec);
// Deletes everything inside the folder, stopping at the first error.
OSErr CP_DeleteDirectoryContents(const CP_FileSpec& spec);
// Starts listing the folder's entries (in name order) and sets the index to 1. There is one listing for the whole
// process: a new one replaces the one before.
OSErr CP_EnumerateDirectory(const CP_FileSpec& folder, std::uint64_t& index);
// The entry at the index (a link is followed to its target) and whether it is a folder; advances the index. False
// when no entry is left. Entries whose names cannot be a specifier's name are passed over.
bool CP_GetNextFileInDirectory(std::uint64_t& index, CP_FileSpec& entry, bool& isFolder);
// The user's desktop folder, or the temporary-items folder (created, for its owner only, when missing); -43 when
// the application has not said where they are.
OSErr CP_GetDesktopDirectory(CP_FileSpec& spec);
OSErr CP_GetTempDirectory(CP_FileSpec& spec);
// Creates `target` (an existing folder is fine), then copies every file of `source` into it and, with
// `withFolders`, every folder too, recursively. Stops at the first error. A target inside the source is refused.
OSErr CP_CopyDirectory(const CP_FileSpec& source, const CP_FileSpec& target, bool withFolders);
// Copies the files of `source` into a new folder named after the local time ("yyMMdd_HHmmss") inside
// `backupFolder` (created when missing), first deleting the oldest dated folders so that at most `keep` (itself at
// most kCPMaxBackupCopies) remain with the new one. Only the first ten subfolders in name order are looked at.
OSErr CP_BackupDirectory(const CP_FileSpec& source, const CP_FileSpec& backupFolder, int keep);
// The name CP_BackupDirectory gives a copy made at this local time.
std::string CP_BackupFolderName(const std::tm& localTime);

// Test seam: while installed, the hook runs before each of these steps with the path concerned; a non-zero answer
// (an errno value) makes the step fail as though the system had answered it. An empty hook removes it.
enum class CP_Step { CreateFolder, Copy, Remove, Rename };
using CP_FaultHook = std::function<int(CP_Step step, const std::string& path)>;
void CP_SetFaultHookForTesting(CP_FaultHook hook);
