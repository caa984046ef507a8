#pragma once

#include "cloud/CloudPreferenceKeys.h"
#include "facade/UserPreferenceKeys.h"
#include "model/SettingsKeys.h"

#include <QString>

// Keys of the preference store that start-up and quit read and write, beside those of UserPreferenceKeys.h. The
// texts are those of stored preference files, spelling included, so they stay as they are.
namespace StartupKeys {

inline const QString kShouldRunSetupWizard = QStringLiteral("Tessarin should run Setup Wizard");
// Set by the facade when it took over the users of the older edition's preference file.
inline const QString kOlderEditionUsersImported = QStringLiteral("isOlderEditionUsersImported");
// Set by the facade when it moved an older version's data folder into the current default location.
inline const QString kOlderDataFolderMoved = QStringLiteral("isOlderDataFolderMoved");
inline const QString kDidDatabaseLocationChanged = QStringLiteral("didDatabaseLocationChanged");
using CloudKeys::kCloudPasswordChanged;
using CloudKeys::kUpgradeNeeded;
inline const QString kIsOptOut = QStringLiteral("isOptOut");
using CloudKeys::kReceivedStatus;
using CloudKeys::kResetPassword;
inline const QString kUserSelectedSync = QStringLiteral("UserSelectedSync");
inline const QString kTipOfTheDay = QStringLiteral("Tip of the day");
inline const QString kTypesToolBarItemPresence = QStringLiteral("Types ToolBar Item Presence");
using SettingsKeys::kClearClipBoardAtExit;
using SettingsKeys::kClearFiltersOnExit;
using SettingsKeys::kPlaySoundOnLockAndUnlock;
inline const QString kSelectedDisplayMode = QStringLiteral("Tessarin selected display Mode");
inline const QString kMaskUnmask = QStringLiteral("Mask / Unmask Key");
inline const QString kShowInfoMode = QStringLiteral("ShowInfoMode");
inline const QString kMainSplitViewLayout = QStringLiteral("Main SplitView Autosave Key");
inline const QString kSubSplitViewLayout = QStringLiteral("Sub SplitView Autosave Key");
inline const QString kSmartTypeSplitViewLayout = QStringLiteral("SmartType SplitView Autosave Key");
// The main window's place and size at the last quit, "{{x, y}, {width, height}}" (its client area).
inline const QString kMainWindowFrame = QStringLiteral("Main Window Frame Autosave Key");

using SettingsKeys::kSyncMethod;
// A cloud user signed in on a new database: the account's first download decides whether the default types and
// categories are made (it brought none), and the sample records asked for at the sign-in are installed then.
inline const QString kCloudFirstDownloadPending = QStringLiteral("CloudFirstDownloadPending");
inline const QString kCloudSampleRecordsPending = QStringLiteral("CloudSampleRecordsPending");

} // namespace StartupKeys
