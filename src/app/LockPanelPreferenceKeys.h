#pragma once

#include "cloud/CloudPreferenceKeys.h"
#include "model/SettingsKeys.h"

#include <QString>

// Keys of the preference store that the lock panel's flow reads and writes, beside StartupPreferenceKeys.h and
// UserPreferenceKeys.h. The texts are those of stored preference files, so they stay as they are.
namespace LockPanelKeys {

// 1: the tenth failure in a row deletes the current user's record database file (the General pane's choice).
using CloudKeys::kShouldEnableOfflineMode;
using CloudKeys::kStatusCode;
using SettingsKeys::kClearDataOnAccountLock;

} // namespace LockPanelKeys
