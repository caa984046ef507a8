#pragma once

#include <QString>

#include <functional>

// Names that come from outside (user names, device ids, archive entries, server answers) become folder and file
// names. This is the one place that decides whether such a name may be used as one path component, and whether a
// path about to be written, moved or deleted stays inside the folder it belongs to.
namespace SafePath {

// A name usable as a single component: not empty, not "." or "..", not starting with ":" (Qt's resource prefix),
// and without "/" or NUL.
bool isSafeName(const QString& name);

// The absolute, cleaned form of a path with every symbolic link of its existing part resolved; the part that does
// not exist yet is appended as written (cleaned). Links therefore cannot lead a containment check astray.
QString resolvedPath(const QString& path);

// Whether the path lies strictly inside the folder (the folder itself does not count), both resolved.
bool isStrictlyInside(const QString& path, const QString& folder);

// Deletes the path (a folder with everything in it, or a file or link) only when it lies strictly inside the
// folder. Answers false when it was refused, did not exist or could not be deleted whole.
bool removeRecursivelyInside(const QString& path, const QString& folder);

// Tests: every removal and move whose path the predicate accepts fails as a file system error would, leaving the
// path in place (none: no fault).
void setFaultForTesting(std::function<bool(const QString& path)> fails);

// Moves `from` (strictly inside fromFolder) to `to` (strictly inside toFolder), which must not exist yet. Answers
// false when refused or failed; a failed move leaves `from` as it was.
bool moveInside(const QString& from, const QString& fromFolder, const QString& to, const QString& toFolder);

// Copies `from` (strictly inside fromFolder) to `to` (strictly inside toFolder); see FileTree::copyRecursively.
bool copyInside(const QString& from, const QString& fromFolder, const QString& to, const QString& toFolder);

} // namespace SafePath
