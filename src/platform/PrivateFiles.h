#pragma once

#include <QString>
#include <QStringList>

// Files that hold secrets or record titles (the database, the event log, the preference files with the hint, the
// debug log, attachments and their clear copies) are their owner's alone. Rather than every writer asking for it,
// the process makes every new file 0600 and every new folder 0700 through its file-creation mask, set once at
// start; what an earlier version left more open in the application's own folders is closed at start too.
namespace PrivateFiles {

// The application's own folders (data, preference store, application folder with the default database, temporary
// folder under the cache, the documents folder of the event log), in Paths' mapping, and the system preference
// file.
QStringList ownLocations();

// Sets the process's file-creation mask so that new files are 0600 and new folders 0700 at most; answers the mask
// it replaced (for tests, which put it back).
unsigned restrictNewFiles();

// Every folder within the own locations becomes 0700 and every file 0600; links are neither changed nor followed.
void closeOwnLocations();

// Both, before anything is written: the application calls it first thing.
void applyAtStart();

} // namespace PrivateFiles
