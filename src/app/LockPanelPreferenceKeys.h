#pragma once

#include "model/SettingsKeys.h"

#include <QString>

// Keys of the preference store that the lock panel's flow reads and writes, beside StartupPreferenceKeys.h and
// UserPreferenceKeys.h. The texts are those of stored preference files, so they stay as they are.
namespace LockPanelKeys {

// 1: the tenth failure in a row deletes the current user's record database file (the General pane's choice).
using SettingsKeys::kClearDataOnAccountLock;
inline const QString& kShouldEnableOfflineMode = SettingsKeys::kOfflineModeEnabled;
// The cloud service's last HTTP status; 429 and 403 mean a temporary block.
inline const QString kStatusCode = QStringLiteral("statuscode");

} // namespace LockPanelKeys
