#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

class QFont;

// What the preference store needs from the database facade, which installs it at start-up. The store calls it
// only while it holds none of its locks, so an implementation may take its own locks and call back into the store.
class CloudSyncUserHook {
public:
    virtual ~CloudSyncUserHook() = default;

    // The user whose cloud settings the user-less forms of setSyncValue and getSyncObjectForKey address.
    virtual QString getDefaultUser() = 0;
    // Gives a user without one a "CloudSyncUsersList" entry (through TKUserDefaults::addSyncUser, so that the
    // entry is added under the store's cloud-list lock).
    virtual void createCloudSyncUserWithEmailId(const QString& user) = 0;
};

// The application's own preference store: one dictionary of property-list values kept in memory and written
// whole, as a property-list file, by synchronize. Every thread may use it: the dictionary lock covers each access
// to the dictionary and the whole of a file write; the cloud-list lock covers each read-modify-write of the
// per-user cloud settings and is always taken before the dictionary lock. Both are recursive.
class TKUserDefaults {
public:
    // How a store finds out where it lives. Empty members take the running system's answers; tests replace them.
    struct StartupProbes {
        QString applicationFolder; // the folder that holds the executable
        std::function<bool(const QString& folder)> isOnRemovableVolume;
        std::function<bool(const QString& folder)> isWritableFolder;
    };

    // The process ends with this status after the alert when it runs from a removable disk it cannot write to.
    static constexpr int kExitUnwritableRemovableDisk = 1;

    static inline const QString kCloudSyncUsersList = QStringLiteral("CloudSyncUsersList");
    static inline const QString kLastUpdatedTimestamp = QStringLiteral("Last Updated Timestamp");
    // A user's setting: when (seconds since 1970) a restore last gave the records back their ids.
    static inline const QString kRestoredTimestamp = QStringLiteral("Restored Timestamp");
    // Keys of the system defaults.
    static inline const QString kFontKey = QStringLiteral("Font");
    static inline const QString kFontSizeKey = QStringLiteral("Font Size");

    // Places and loads a store as the application's start does; see the .cpp for the order of the decisions.
    explicit TKUserDefaults(const StartupProbes& probes = {});
    TKUserDefaults(const TKUserDefaults&) = delete;
    TKUserDefaults& operator=(const TKUserDefaults&) = delete;

    // The shared store, made on first use and never destroyed.
    static TKUserDefaults& standardUserDefaults();
    // Tests: makes standardUserDefaults answer this store (typically one on a temporary home) until called again
    // with none. The store is not owned.
    static void setStandardUserDefaultsForTesting(TKUserDefaults* store);

    // --- The dictionary ---
    QVariant valueForKey(const QString& key) const;
    QVariant objectForKey(const QString& key) const;
    // Stores the value in memory (not yet in the file); an invalid value removes the key.
    void setValue(const QVariant& value, const QString& key);
    // The same, but a value is required: an invalid one changes nothing.
    void setObject(const QVariant& value, const QString& key);
    void removeObjectForKey(const QString& key);
    // Writes the whole dictionary to the store's file, replacing it atomically. Answers false when the file could
    // not be written; the previous file then stays as it was, and the dictionary in memory is unchanged either way.
    bool synchronize();

    // --- Location ---
    bool isAppLuachedFromRemovableDisk() const { return m_isAppLaunchedFromRemovableDisk; }
    QString preferncePath() const;
    QString mPreferencePath() const;
    void setMPreferencePath(const QString& path);
    // The folder that holds the store's file.
    QString folderPathTessarin() const;
    // The handheld companion application's preference file, in the preferences folder.
    static QString blackberryPreferencePath();
    // The home folder of the process's user.
    static QString homeDirectoryPath();
    // Removes the shared store's file and answers whether that succeeded; the dictionary stays, and the next
    // synchronize writes the file again.
    static bool deletePreferenceFile();
    // The same for this store.
    bool removePreferenceFile();

    // --- Per-user cloud settings in "CloudSyncUsersList" ---
    void setCloudSyncUserHook(CloudSyncUserHook* hook); // not owned; none uninstalls
    // Uninstalls the hook only while it is the one installed, so that one that ends never takes another's place.
    void removeCloudSyncUserHook(CloudSyncUserHook* hook);
    // Sets (an invalid value removes) one setting of the user and synchronizes. A user without an entry gets
    // none here: the hook is asked to add the user, and the value is not stored by this call.
    void setSyncValue(const QVariant& value, const QString& key, const QString& user);
    // The same for the hook's default user; nothing without a hook or a default user.
    void setSyncValue(const QVariant& value, const QString& key);
    // Called (on the setting thread, no lock of the store held) after setSyncValue stored a user's setting: the key
    // and the user. One observer, installed by its owner; removing needs the same owner, so a later owner's stays.
    using SyncValueObserver = std::function<void(const QString& key, const QString& user)>;
    void setSyncValueObserver(const void* owner, SyncValueObserver observer);
    void removeSyncValueObserver(const void* owner);
    // The setting from the first entry whose settings for the user are not empty, or none.
    QVariant getSyncObjectForKey(const QString& key, const QString& user);
    QVariant getSyncObjectForKey(const QString& key);
    // Whether the list has an entry of the user.
    bool hasSyncUser(const QString& user) const;
    // Adds {user: settings} when the user has no entry yet, and synchronizes; answers whether it was added.
    bool addSyncUser(const QString& user, const QVariantMap& settings);
    // Resets every entry of the user to settings holding only "Last Updated Timestamp" 0, and synchronizes.
    void deleteAllSyncDataforUser(const QString& user);

    // --- Device and system defaults ---
    // The device identifier the cloud client sends; empty when the machine has none.
    QString serialNumber() const;
    // A text from the system defaults (not from this store).
    QString stringForKey(const QString& key) const;
    void setAppFont(const QFont& font);
    QFont fontForApp() const;
    // The application font's size as stored, fraction included, or the size fontForApp falls back to.
    double fontSizeForApp() const;

private:
    // Loads the store's file, or the system preference file of an earlier version when the store has none.
    void load(bool mayTakeOverSystemPreferences);
    QVariantList cloudSyncUsersList() const;
    static bool isEntryOf(const QVariant& entry, const QString& user);
    CloudSyncUserHook* hook() const { return m_hook.load(); }

    mutable std::recursive_mutex m_cloudListLock; // taken before m_dictionaryLock, never after
    mutable std::recursive_mutex m_dictionaryLock;
    QVariantMap m_preferenceDict;
    QString m_preferencePath;
    // What synchronize last wrote and the file it left (device, inode, size, change time), so that writing the same
    // bytes again over that very file, with its flushes, is skipped.
    struct WrittenFile {
        QString path;
        QByteArray bytes;
        std::array<long long, 5> stamp{};
    };
    std::optional<WrittenFile> m_written;
    bool m_isAppLaunchedFromRemovableDisk = false;
    std::atomic<CloudSyncUserHook*> m_hook{nullptr};
    std::mutex m_observerLock;
    const void* m_observerOwner = nullptr;
    SyncValueObserver m_syncValueObserver;
};
