#pragma once

#include "app/LockPanelPreferenceKeys.h"
#include "model/SettingsKeys.h"

#include <QString>

// Keys of the preference store that the master-password panels and the sync password panel read and write. The
// texts are those of stored preference files, so they stay as they are.
namespace PasswordPanelKeys {

// Whether the cloud account works offline now.
using LockPanelKeys::kShouldEnableOfflineMode;
// How the last sync password was given: 1 a pattern, 2 the keyboard.
inline const QString kLastSyncPasswordType = QStringLiteral("Last Sync Password Type");
inline constexpr int kLastSyncTypePattern = 1;
inline constexpr int kLastSyncTypeKeyboard = 2;

// The values of visibleWindow while a password window waits for the cloud account: the cloud password-change panel,
// the first-run panel, the set-or-change panel, the set-pattern window, the cloud password panel at start-up.
inline constexpr int kCloudPasswordChangeVisible = 1;
inline constexpr int kFirstRunVisible = 2;
inline constexpr int kPatternWindowVisible = 4;
inline constexpr int kCloudPasswordVisible = 5;
// The event logged when a password is set with a hint.
inline const QString kSetPasswordEvent = QStringLiteral("Set Password");
// The sample records a new database may start with (the import and export code reads them).
inline const QString kSampleRecordsPath = QStringLiteral(":/samples/Sample-Records.qrf");

} // namespace PasswordPanelKeys
