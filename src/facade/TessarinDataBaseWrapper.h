#pragma once

#include "facade/FacadeResultCodes.h"
#include "facade/PreferenceArchive.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

class CTessarinDatabase;
class TKUserDefaults;

// The one object through which the rest of the application reads and changes the current user's data: the users
// and their preferences, locations and backup folders, reminders, and the open record database. One instance is
// shared by the process; file synchronisation makes private instances on other database files.
//
// Every public operation takes the instance's one recursive lock, so the main thread, the cloud client and device
// synchronisation may call it at the same time, and an operation may call another. The preference store keeps its
// own locks and never calls back into the facade while holding them, so taking the facade's lock first and the
// store's inside is the only order there is.
//
// The members are split by concern over several files: the instance (TessarinDataBaseWrapper.cpp), users and the
// user list (TessarinDataBaseWrapperUsers.cpp), database locations (TessarinDataBaseWrapperLocations.cpp), backup
// folders (TessarinDataBaseWrapperBackups.cpp), archiving, deleting and copying all user data
// (TessarinDataBaseWrapperUserData.cpp), reminders (TessarinDataBaseWrapperReminders.cpp) and the e-mail address
// check (TessarinDataBaseWrapperEmailCheck.cpp).
class TessarinDataBaseWrapper {
public:
    // A bare instance: no users, no database (a private instance until init runs).
    TessarinDataBaseWrapper();
    ~TessarinDataBaseWrapper();
    TessarinDataBaseWrapper(const TessarinDataBaseWrapper&) = delete;
    TessarinDataBaseWrapper& operator=(const TessarinDataBaseWrapper&) = delete;

    // The shared instance, made and initialised on first use and never destroyed.
    static TessarinDataBaseWrapper& SharedTessarinDataBaseWrapper();
    // Tests: makes SharedTessarinDataBaseWrapper answer this instance (typically one on a temporary home) until
    // called again with none. Not owned.
    static void setSharedTessarinDataBaseWrapperForTesting(TessarinDataBaseWrapper* wrapper);

    // Loads or creates the users and opens the current user's database.
    void init();

    // --- The open database ---
    // Opens the user's database file. Opening files arrives with the database life cycle; until then this changes
    // nothing beyond the user switch its callers make.
    void readDatabaseFromUser(const QString& user);
    // Saves the open database file; 0.
    int saveToDataBase();

    // --- Users and the user list ---
    void User_Preference_Management_Init();
    void User_Preference_Management_Dealloc();
    // A new user entry with every default value, without "UserName".
    QVariantMap createDefaultUserDictionary() const;
    // The position of the first entry named exactly (case-sensitive) `name`; the number of entries when none is.
    qsizetype indexOfUser(const QString& name) const;
    // The name without the display prefix "<" S ">".
    static QString userNameByRemovingStandaloneKeyFromString(const QString& name);
    // Case-insensitive order of user names; true when a comes before b.
    static bool sortUsersArray(const QString& a, const QString& b);
    // Writes "User_Preference" back (or removes it when there is none), synchronises the store and creates the
    // current user's reminders file when missing.
    void savePreference();
    // The current user's name, or a null text. Without users in memory (a private instance, or after the last
    // user was removed) it reads them from the preference file.
    QString getDefaultUser();
    // "DefaultUser" as held in memory, or a null text.
    QString getCurrentUser() const;
    // The first entry's name, then the names of the other entries that are not Palm users, sorted.
    QStringList getUsers() const;
    // Makes the user current and opens its database; 0, or 2 for a name without an entry.
    int setCurrentUser(const QString& name);
    // Renames the current user (entry and folders) after its account changed. A refused name changes nothing.
    void changeDefaultUser(const QString& newName);
    int setNumberofAttemptsLeft(int count, const QString& name);
    // "Number of attempts" (0 when absent); code 0, or 2 (answering 0) for a name without an entry.
    int numberofAttemptsLeft(const QString& name, int* returnCode) const;
    // Removes a user that is not the current one, with its database and backup folders; 0, or 2.
    int deleteUser(const QString& name);
    void deleteUserFromPreferenceListOnly(const QString& name);
    // Renames a user and its folders; 0, 1 (new name taken or unchanged) or 2 (unknown, refused or invalid).
    int replaceUser(const QString& oldName, const QString& newName);
    // Removes the current user; after the last one the next start is a first run.
    void resetCurrentUser();
    int setPasswordTypePattern(bool flag, const QString& name);
    bool passwordTypePatternForUser(const QString& name) const;
    // The current user's files folder, or a null text before the users are loaded.
    QString getCurrentUserFilesPath() const;
    // Adds the stand-alone user "<S>name"; 1 when that name exists already, 2 for a refused name, 0 otherwise.
    int addUser(const QString& name);
    void saveOldDBUsers();
    // Whether the user is a device user, or is named S.
    bool isIphoneUser(const QString& name) const;

    // --- Locations and database paths ---
    // The user's record database file; creates the location and the user's folder when missing. A null text with
    // code 2 for a name without an entry or whose folder name is refused.
    QString databaseFilePathForUser(const QString& name, int* returnCode);
    QString databaseBaseLocationofUser(const QString& name) const;
    QString dataBaseLocation(int* returnCode) const;
    QString backupBaseLocation(int* returnCode) const;
    // Moves the current user's folders into the new location and stores it; 0, 2 without a current user, 3 when
    // the folders could not be moved (nothing is changed then).
    int setDataBaseLocation(const QString& location);
    int setBackUpLocation(const QString& location);
    int changeDatabaseLocationForAllUsersToPath(const QString& path = QString());
    int changeDatabaseBackupLocationForAllUsersToPath(const QString& path = QString());
    // Creates the folder with its missing parents; nothing for an empty path.
    static void createDirectoryRecursivelyAtPath(const QString& path);

    // --- Backup folders ---
    // The next numbered backup ("Backup 0.qrf" .. "Backup 25.qrf"); advances the number on every call.
    QString backupbaseFilePathForUser(const QString& name, int* returnCode);
    // The same with "Backup 0.zip" .. "Backup 4.zip", each inside a folder named like it.
    QString backupbaseFilePathNEWForUser(const QString& name, int* returnCode);
    // This week's weekly backup folder (not created); its parent folders are created.
    QString weeklyBackUpFolderPathForUser(const QString& name, int* returnCode, const QDate& today = QDate());
    QString getBackupFolderNameForUser(const QString& name) const;

    // --- All users' data ---
    void moveAllUserData();
    void deleteAllUserData();
    void installTessarinToRemovableDisk(const QString& destination);
    // Tests: the program folder that the removable-disk installation copies (empty: the running program's).
    static void setProgramFolderForTesting(const QString& folder);

    // --- E-mail addresses ---
    static bool checkForEmailValidity(const QString& text);

    // --- Reminders of the current user ---
    void createRemindersPlistFile();
    QString remindersPlistFilePath() const;
    // The whole file, or none when it is missing or unreadable.
    std::optional<QVariantMap> remindersDictionary() const;
    // Sets (an invalid value removes) one reminder; nothing when the file is missing or unreadable.
    void setValue(const QVariant& value, const QString& key);
    void deleteRemindersWithKeys(const QStringList& keys);
    void writeRemindersDictionaryCurrentUserFile();
    void writeRemindersDictionaryCurrentUserFile(const QVariantMap& reminders);
    void setRemindersToDictionary();

private:
    using Guard = std::unique_lock<std::recursive_mutex>;
    [[nodiscard]] Guard lockFacade() const { return Guard(m_lock); }
    static TKUserDefaults& store();

    // The entry of the current user, or the number of entries.
    qsizetype currentUserIndex() const;
    // A stored location of the entry ("DataBaseLocation" or "BackupLocation"), expanded.
    static QString expandedLocation(const QVariantMap& entry, const QString& key);
    // The folder below the location, or a null text when the folder name may not be used.
    static QString folderIn(const QString& location, const QString& folderName);
    // "User_Preference" as it is to be stored.
    QVariantMap preferenceDictionaryForStore() const;
    void setDefaultUserName(const QString& name);
    // Moves a user's database and files folders (and, when asked, the numbered backup folder) from the old name's
    // to the new one's. A folder that is missing, refused or whose new name is taken stays where it is.
    void moveUserFolders(const QVariantMap& entry, const QString& oldName, const QString& newName, bool withBackups);
    // Takes the users of the older application's preference file; false when it gave none.
    bool importOlderApplicationUsers(const QString& file);
    QString numberedBackupPath(
        const QString& name, int* returnCode, const QString& extension, int lastNumber, bool folderPerFile);
    bool writeRemindersFile(const QVariantMap& reminders) const;

    mutable std::recursive_mutex m_lock;

    // "User_Preference": none before the users are loaded, in a private instance and after a reset removed the last
    // user. Its "Users" is written from mUsersArray whenever it is stored.
    std::optional<QVariantMap> mPreferenceDictionary;
    QList<QVariantMap> mUsersArray;
    QVariantList musers;
    QVariantList mcategories;
    QVariantList mtypes;
    QVariantList mitems;
    std::unique_ptr<CTessarinDatabase> mdataBase;
    std::set<std::uint32_t> mrecordIndexes;
    std::optional<QVariantMap> mRecentlyViewedTypes;
    std::optional<QVariantMap> mRecentlyMofifiedTypes;
    QVariantList mMostViewedRecords;
    std::optional<QVariantMap> mRecentlyAddedTypes;
    QVariantMap mReminderEventsForCurrentUser;
    std::optional<QVariantList> mSyncResultsArray;
    bool mIsBlackBerrySync = false;
    bool mShouldDisplaySyncResult = false;
    QString mBlackBerryUserName;
    bool mInstallSampleRecords = false;
    std::uint64_t latestRecordIndex = 0;
    QVariant latestRecordUniqueID;
    bool isLocalOnlySelected = false;
    std::optional<QVariantList> omittedRecordIDArray;
};

// The older application's preference file in the preferences folder, whose users the first start takes over.
QString olderApplicationPreferencePath();
