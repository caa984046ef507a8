#pragma once

// The temporary files this program leaves beside a file while it replaces it. They are hidden and carry the name of
// the file they replace and a marker of their own, so that a start after a crash finds exactly these and no file of
// anyone else.
//
//   ".<file>.td-temp.<n>"       the record database file's save (holds database bytes)
//   ".<file>.td-write.<tag>"    every other whole-file replacement

#include <cstddef>
#include <string>

namespace OwnTemporaries {

std::string databaseSaveName(const std::string& databaseName, int number);
// The start of a whole-file replacement's temporary name; the writer appends a tag of its own.
std::string replacementPrefix(const std::string& fileName);

bool isOwnTemporary(const std::string& name);

// Removes every own temporary directly inside the folder: never below it, never what a link points to (a link is
// removed itself). A regular file no larger than `wipeLimit` is overwritten with zeros and flushed first, since one
// left by a killed save may be a whole copy of the database, perhaps under a password since changed; one with another
// name elsewhere only loses this name. Answers how many entries were removed.
int removeIn(const std::string& folder, std::size_t wipeLimit);

// Overwrites a regular file with zeros and flushes it, without following a link and only while the file has no other
// name (a hard link elsewhere is another's file, left as it is). Whether it was done.
bool wipeFile(const std::string& path, std::size_t limit);

} // namespace OwnTemporaries
