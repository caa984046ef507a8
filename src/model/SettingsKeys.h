#pragma once

#include <QString>

// Keys of the application-wide settings in the preference store that the settings panes write and the rest of the
// application reads, and the notifications that announce a change. The texts are those of stored preference files
// and of other processes' expectations, so they stay as they are (the capitalisation "ClipBoard" included).
// Settings of the current user live in the user entry (facade/UserPreferenceKeys.h) and are reached only through
// the facade.
namespace SettingsKeys {

// 0/1: the application starts when the person logs in. Its absence is what triggers the first-run defaults.
inline const QString kRunOnStartUp = QStringLiteral("RunOnStartUp");

// Clipboard clearing: on (non-zero); clear a while after copying (1), that while in whole minutes; clear when the
// application quits (1).
inline const QString kClearClipBoard = QStringLiteral("ClearClipBoard");
inline const QString kClearClipBoardAfterTime = QStringLiteral("ClearClipBoardAfterTime");
inline const QString kClearClipBoardTime = QStringLiteral("ClearClipBoardTime");
inline const QString kClearClipBoardAtExit = QStringLiteral("ClearClipBoardAtExit");

// 0/1: the list filters are forgotten at quit.
inline const QString kClearFiltersOnExit = QStringLiteral("ClearFiltersOnExit");
// 0/1: a sound plays on locking and unlocking.
inline const QString kPlaySoundOnLockAndUnlock = QStringLiteral("PlaySoundOnLockAndUnlock");
// 0/1: the tenth failed sign-in in a row deletes the current user's local data.
inline const QString kClearDataOnAccountLock = QStringLiteral("ClearDataOnAccountLock");
// 0/1: unlocking by fingerprint is allowed.
inline const QString kTouchIDEnabled = QStringLiteral("TouchIDEnabled");
// The device-synchronisation direction: 0 desktop overrides device, 1 device overrides desktop, 2 two-way.
inline const QString kSelectedSyncMode = QStringLiteral("selected sync mode");
// Boolean: the cloud account works offline.
inline const QString kOfflineModeEnabled = QStringLiteral("ShouldEnableOfflineMode");
// The identifier the cloud service gave the signed-in account; sQRF archives carry it to tell their maker.
inline const QString kUUID = QStringLiteral("uuid");

// YES until the first run's set-up ends (the facade and the cloud client both read it).
inline const QString kApplicationFirstRun = QStringLiteral("Tessarin First Run");

// The current user's synchronisation method, a per-user cloud setting (SyncMethod below); the screens only read it.
inline const QString kSyncMethod = QStringLiteral("syncMethod");

// Posted (no object) when a settings screen confirmed a change: fonts, colours, columns and timers are applied again.
inline const QString kTessarinPreferenceChangedNotification = QStringLiteral("Tessar Preference Changed Notification");
// Posted (no object) when a device synchronisation ended, which may have reset a one-way "selected sync mode".
inline const QString kSynchCompletedNotification = QStringLiteral("kSynchCompletedNotification");
// Posted (no object) when the application font changed.
inline const QString kFontChangedNotification = QStringLiteral("kFontChangedNotification");

} // namespace SettingsKeys

// How a user synchronises ("syncMethod").
namespace SyncMethod {
inline constexpr int kNotChosen = 0;
inline constexpr int kCloud = 1;
inline constexpr int kWiFiOnly = 2;
inline constexpr int kNone = 3;
// Whether the method synchronises with devices on the local network, so the device listeners and discovery run.
inline constexpr bool syncsWithDevices(int method)
{
    return method == kWiFiOnly;
}
} // namespace SyncMethod
