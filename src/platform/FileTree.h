#pragma once

#include <QString>

// Whole-tree file operations. Symbolic links are never followed: a link is copied, moved or deleted as the link
// itself. None of these checks where a path lies; callers that build paths from outside names go through SafePath.
namespace FileTree {

// Copies a file, link or folder with everything in it to `to`. Folders are merged into an existing folder, but an
// existing file is never overwritten (that entry fails). A copy into the source itself is refused. Answers true
// when every entry was copied.
bool copyRecursively(const QString& from, const QString& to);

// Copies a regular file (not a link) to `to`, made new with the source's permission bits: an existing entry there,
// a link included, makes it fail. A failed copy leaves nothing at `to`.
bool copyFile(const QString& from, const QString& to);

// Moves a file, link or folder to `to`, which must not exist. Across file systems the tree is copied and the
// source deleted only after the whole copy succeeded; a failed copy is removed again and the source stays.
bool moveItem(const QString& from, const QString& to);

// Deletes a folder with everything in it, a file or a link (never what a link points to). Answers false when
// nothing existed or something could not be deleted.
bool removeRecursively(const QString& path);

} // namespace FileTree
