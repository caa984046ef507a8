#pragma once

#include "model/SettingsKeys.h"

#include <QString>
#include <QVariantMap>

// Keys of the "User_Preference" dictionary in the preference store, of the user entries in its "Users" list, and
// of the application-wide preferences that the user list touches. The texts are those of stored preference files.

inline const QString kUser_Preference = QStringLiteral("User_Preference");
inline const QString kUsers = QStringLiteral("Users");
inline const QString kDefaultUser = QStringLiteral("DefaultUser");

// --- User entry ---
inline const QString kUserName = QStringLiteral("UserName");
inline const QString kAutoLock = QStringLiteral("AutoLock");
inline const QString kLockTime = QStringLiteral("LockTime");
inline const QString kSafariPlugInLockTime = QStringLiteral("SafariPlugInLockTime");
inline const QString kAutoSubmit = QStringLiteral("AutoSubmit");
inline const QString kSafariPlugInAutoSubmit = QStringLiteral("SafariPlugInAutoSubmit");
inline const QString kFont = QStringLiteral("Font");
inline const QString kBackGroundColor = QStringLiteral("Color");
inline const QString kColumnListInView = QStringLiteral("ColumnListInView");
inline const QString kDataBaseLocation = QStringLiteral("DataBaseLocation");
inline const QString kBackupLocation = QStringLiteral("BackupLocation");
inline const QString kColumnDescriptor = QStringLiteral("ColumnDescriptor");
inline const QString kPasswordGeneratorFlags = QStringLiteral("passwordGeneratorFlags");
inline const QString kPasswordGeneratorLength = QStringLiteral("passwordGeneratorLength");
inline const QString kNumberPasswordAttemptesMade = QStringLiteral("Number of attempts");
inline const QString kUserPasswordHintDictionaryKey = QStringLiteral("UserPasswordHintDictionary");
inline const QString kiPhoneUserID = QStringLiteral("iPhoneUserID");
inline const QString kManuallCreatedUser = QStringLiteral("kManuallCreatedUser");
inline const QString kPalmUserID = QStringLiteral("PalmUserID");
inline const QString kAutoFill = QStringLiteral("AutoFill");
inline const QString kDataSynchDetails = QStringLiteral("DataSynchDetails");
inline const QString kColumnWidthDetails = QStringLiteral("ColumnWidthDetails");
inline const QString kSelectedCategory = QStringLiteral("SelectedCategory");
inline const QString kSelectedType = QStringLiteral("SelectedType");
inline const QString kSelectedSort = QStringLiteral("SelectedSort");
inline const QString kSelectedSearchText = QStringLiteral("SelectedSearchText");
inline const QString kSelectedShowOnlyFavorite = QStringLiteral("SelectedShowOnlyFavorite");
inline const QString kBackUpData = QStringLiteral("BackUpData");
inline const QString kBackDataDays = QStringLiteral("BackDataDays");
inline const QString kLastAutoBackUpDate = QStringLiteral("NextAutoBackUpDate");
inline const QString kBackUpID = QStringLiteral("BackUpID");
inline const QString kRecentViewedTypeInformation = QStringLiteral("RecentlyViewedRecords");
inline const QString kRecentModifiedTypeInformation = QStringLiteral("RecentlyModifiedRecords");
inline const QString kRecentAddedTypeInformation = QStringLiteral("RecentlyAddedRecords");
// Older installations kept the master password and a plain hint here; only blanked or removed now.
inline const QString kUserPassword = QStringLiteral("UserPassword");
inline const QString kUserPasswordHint = QStringLiteral("UserPasswordHint");

// The hint dictionary: as handed to the facade (number, answer, hint) and as stored under
// "UserPasswordHintDictionary" (number, enciphered question, enciphered hint). The hint's key is the text of
// kUserPasswordHint above.
inline const QString kUserPasswordHintQuestionNumber = QStringLiteral("UserPasswordHintQuestionNumber");
inline const QString kUserPasswordHintAnswer = QStringLiteral("UserPasswordHintAnswer");
inline const QString kUserPasswordHintEncryptedQuestion = QStringLiteral("UserPasswordHintEncryptedQuestion");
inline const QString kUserPasswordHintEncrypted = QStringLiteral("UserPasswordHintEncrypted");
// The question number of a hint that has no question.
inline constexpr int kHintWithoutQuestionNumber = 9999;
// Where a user whose name is itself a key of the entry keeps the recent searches (everyone else: under the name).
inline const QString kRecentSearches = QStringLiteral("RecentSearches");

// Values of "iPhoneUserID" and "kManuallCreatedUser".
inline const QString kDeviceUserID = QStringLiteral("device");
inline const QString kManualUserID = QStringLiteral("manual");

// Values of a new entry.
inline constexpr int kDefaultLockTime = 10;
inline constexpr int kDefaultSafariPlugInLockTime = 30;
inline constexpr int kDefaultColumnListInView = 0x2407;
inline constexpr int kDefaultPasswordGeneratorFlags = 0x21;
inline constexpr int kDefaultPasswordGeneratorLength = 8;
inline const QString kDefaultSortKey = QStringLiteral("3");

// --- Application preferences ---
inline const QString kPasswordSetUsingPattern = QStringLiteral("PasswordSetUsingPattern");
inline const QString kIsAppUpgraded = QStringLiteral("isAppUpgraded");
inline const QString& kApplicationFirstRun = SettingsKeys::kApplicationFirstRun;
inline const QString kDatabaseUpdated = QStringLiteral("DatabaseUpdated");
inline const QString kOldDBUsers = QStringLiteral("kOldDBUsers");
// Whether the person allowed unlocking by fingerprint (the integer 1 when so).
inline const QString& kTouchIDEnabled = SettingsKeys::kTouchIDEnabled;
// The plain hint of older versions, removed when a password is changed.
inline const QString kHint = QStringLiteral("Hint");

// The removable-disk forms of the two locations.
inline const QString kDefaultDataBaseLocationForRemovableDisk = QStringLiteral("%@/");
// Appended to the default database folder when all user data is archived.
inline const QString kArchiveFolderExtension = QStringLiteral(".old");

// The distributed notification posted when the current user's database moves.
inline const QString kDefaultUserChangedNotification = QStringLiteral("DefaultUserChanged");

// Whether the text is a key that a user entry may hold ("ColumnListInView" followed by any type name included).
inline bool isUserEntryKey(const QString& text)
{
    static const QString keys[] = {kUserName, kAutoLock, kLockTime, kSafariPlugInLockTime, kAutoSubmit,
        kSafariPlugInAutoSubmit, kFont, kBackGroundColor, kDataBaseLocation, kBackupLocation, kColumnDescriptor,
        kPasswordGeneratorFlags, kPasswordGeneratorLength, kNumberPasswordAttemptesMade, kUserPasswordHintDictionaryKey,
        kiPhoneUserID, kManuallCreatedUser, kPalmUserID, kAutoFill, kDataSynchDetails, kColumnWidthDetails,
        kSelectedCategory, kSelectedType, kSelectedSort, kSelectedSearchText, kSelectedShowOnlyFavorite, kBackUpData,
        kBackDataDays, kLastAutoBackUpDate, kBackUpID, kRecentViewedTypeInformation, kRecentModifiedTypeInformation,
        kRecentAddedTypeInformation, kUserPassword, kUserPasswordHint, kRecentSearches};
    if (text.startsWith(kColumnListInView))
        return true;
    for (const QString& key : keys) {
        if (key == text)
            return true;
    }
    return false;
}

// The "UserName" of a user entry.
inline QString userNameOf(const QVariantMap& entry)
{
    return entry.value(kUserName).toString();
}
