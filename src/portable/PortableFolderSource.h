#pragma once

// Where the portable file layer finds the user's desktop and temporary-items folders. The portable code cannot reach
// the application's folder mapping, which lives in a higher layer, so that layer installs a source at start-up;
// until then neither folder is known.

#include <functional>
#include <string>

struct PortableFolderSource {
    // Each answers an absolute path (UTF-8), or an empty text when the folder cannot be named.
    std::function<std::string()> desktopFolder;
    std::function<std::string()> temporaryFolder;
};

// Installs the source (a default-constructed one removes it). Safe to call from any thread.
void SetPortableFolderSource(PortableFolderSource source);

// The installed source's answers; empty when nothing is installed.
std::string PortableDesktopFolder();
std::string PortableTemporaryFolder();
