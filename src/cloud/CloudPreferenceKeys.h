#pragma once

#include "model/SettingsKeys.h"
#include "model/TKUserDefaults.h"

#include <QString>

// The preference store's keys the cloud client writes from the service's answers, and the per-user cloud settings
// it keeps. The texts are those of stored preference files, spelling included, so they stay as they are. Headers of
// higher layers name these rather than spelling the texts again.
namespace CloudKeys {

// --- Application-wide values ---
// 0 or 1, sent as the query value "passwordChanged"; 1 asks the service for everything.
inline const QString kCloudPasswordChanged = QStringLiteral("kCloudPasswordChanged");
// The account works offline.
inline const QString& kShouldEnableOfflineMode = SettingsKeys::kOfflineModeEnabled;
// YES once an answer refused the credentials (code 2).
inline const QString kInCorrectAuth = QStringLiteral("InCorrectAuth");
// The last "syncMethod" an answer carried.
inline const QString kReceivedStatus = QStringLiteral("receivedStatus");
// Identifiers the service returns and expects back.
inline const QString& kUuid = SettingsKeys::kUUID;
inline const QString kIp = QStringLiteral("ip");
// The two-factor state the service returns.
inline const QString kInt2Factor = QStringLiteral("int2Factor");
inline const QString kBool2Factor = QStringLiteral("bool2Factor");
inline const QString kInt2FactorUid = QStringLiteral("int2FactorUid");
// The number of records other accounts shared with the user.
inline const QString kIntReceivedRecords = QStringLiteral("intReceivedRecords");
// The second factor of the sign-in was completed (0 until then).
inline const QString kTwoFactorComplete = QStringLiteral("2FAuthComplete");
// YES once the device description went out with a sign-in.
inline const QString kShouldSendDeviceInfo = QStringLiteral("ShouldSendDeviceInfo");
// YES until the first run's set-up ends.
inline const QString& kFirstRun = SettingsKeys::kApplicationFirstRun;
// The checkUser answer's request to set a new password.
inline const QString kResetPassword = QStringLiteral("resetPassword");
// The HTTP status of the last synchronous answer; 429 and 403 mean a temporary block.
inline const QString kStatusCode = QStringLiteral("statuscode");
// The old place of the session token; emptied whenever a status is stored (the token lives in memory only).
inline const QString kSessionToken = QStringLiteral("sesstkn");
// The plain hint of older versions (the facade's "Hint"), sent with the sign-up, the password changes and the upgrade.
inline const QString kHint = QStringLiteral("Hint");
// YES until the service took the application details after an upgrade from an earlier version.
inline const QString kUpgradeNeeded = QStringLiteral("upgradeNeededFrom6_2to6_5");

// --- Per-user values in "CloudSyncUsersList" ---
inline const QString& kLastUpdatedTimestamp = TKUserDefaults::kLastUpdatedTimestamp;
inline const QString kPasswordTime = QStringLiteral("passwordTime");
inline const QString& kSyncMethod = SettingsKeys::kSyncMethod;
// The account status code last answered.
inline const QString kUserSubscriptionStatus = QStringLiteral("UserSubscriptionStatus");

} // namespace CloudKeys
