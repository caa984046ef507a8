#pragma once

// Tells the portable file layer where the user's desktop and temporary-items folders are (Paths::desktopFolder and
// Paths::temporaryFolder, resolved each time they are asked for). Installed once at start-up.
void installPortableFolderPaths();
