#pragma once

#include <QString>

// The one name of each sync method, said the same by the set-up window, the first-run password panel, the options
// window and the sync settings: "Tessarin Cloud Services", "Keep Tessarin local and sync through Wi-Fi network" and
// "I don't need Tessarin Sync" (translated). A value that is no method has no name.
namespace SyncMethodNames {

QString name(int method);

} // namespace SyncMethodNames
