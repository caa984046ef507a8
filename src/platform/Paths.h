#pragma once

#include <QString>

// The one place that turns the application's macOS-style locations into their places on this system. Every
// location resolves from the environment at the moment it is asked for, so a process (or a test) that points HOME
// and the XDG variables elsewhere sees every folder move with them.
//
//   ~/Library/Application Support  -> $XDG_DATA_HOME      (default ~/.local/share)
//   ~/Library/Preferences          -> $XDG_CONFIG_HOME    (default ~/.config)
//   ~/Library/Caches               -> $XDG_CACHE_HOME     (default ~/.cache)
//   ~/Library/tmp                  -> $XDG_CACHE_HOME/<bundle identifier>
//   ~/Library/<anything else>      -> $XDG_DATA_HOME/<anything else>
//   ~/Documents                    -> the XDG documents folder (user-dirs.dirs, default ~/Documents)
//   ~/<anything else>              -> $HOME/<anything else>
//
// Below those places the application's own folder and file names stand unchanged.
namespace Paths {

// The application's identifier: names its data and cache folders and its preference files.
inline constexpr char kBundleIdentifier[] = "org.tessarin.TessarinDadi";

// $HOME; when it is unset or empty, the home folder of the process's user from the user database.
QString homeFolder();
// The XDG base folders: the variable when it holds an absolute path, otherwise the XDG default below the home.
QString dataHome();
QString configHome();
QString cacheHome();
// The user's documents folder ("XDG_DOCUMENTS_DIR" of user-dirs.dirs, otherwise ~/Documents).
QString documentsFolder();
// The user's desktop folder ("XDG_DESKTOP_DIR" of user-dirs.dirs, otherwise ~/Desktop).
QString desktopFolder();

// Expands a location written the macOS way ("~", "~/Library/Tessarin Dadi/", "~/Documents/x") into its real path,
// keeping a trailing "/". Text that does not start with "~" or "~/" is returned unchanged.
QString expand(const QString& location);
// The same for a path relative to the home folder ("Library/tmp", "Documents/Tessarin/Tessarin Database").
QString fromHome(const QString& relative);

// Named folders (no trailing "/" unless noted); none of them is created here.
QString applicationSupportFolder(); // ~/Library/Application Support
QString applicationDataFolder(); // ~/Library/Application Support/<bundle identifier>
QString preferencesFolder(); // ~/Library/Preferences
QString cachesFolder(); // ~/Library/Caches
QString temporaryFolder(); // ~/Library/tmp
QString preferenceStoreFolder(); // ~/Library/TessarinPref
QString applicationFolder(); // ~/Library/Tessarin Dadi (default database folder, debug log)
QString deviceWorkingFolder(); // ~/Library/tmp/Tessarin Dadi
QString deviceStagingFolder(); // ~/Library/tmp/Tessarin Dadi/Files/ (with the trailing "/")
QString systemPreferencesFile(); // ~/Library/Preferences/<bundle identifier>.plist

// The folder that holds the running executable.
QString executableFolder();

} // namespace Paths
