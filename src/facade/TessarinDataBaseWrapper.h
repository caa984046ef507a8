#pragma once

#include "facade/DeferredHookCalls.h"
#include "facade/FacadeResultCodes.h"
#include "facade/KeyScheduleCopy.h"
#include "facade/PreferenceArchive.h"
#include "facade/RecordIDIndex.h"
#include "facade/RecordList.h"
#include "facade/RecordPositionSet.h"
#include "model/TKUserDefaults.h"
#include "portable/DatabaseStatus.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>

class SessionPassword;
#include <vector>

class CTessarinDatabase;
class RandomStream;
class ReadableBody;
class TKIndexSet;
struct DBRecord;
class UniqueHandle;
namespace StoredTypeItems {
struct Replacement;
}

// TessarinDataBaseWrapper: the facade over the current user's data, not a database file (CTessarinDatabase is one).
//
// The one object through which the rest of the application reads and changes the current user's data: the users
// and their preferences, locations and backup folders, reminders, and the open record database. One instance is
// shared by the process; file synchronisation makes private instances on other database files.
//
// Every public operation takes the instance's one recursive lock, so the main thread, the cloud client and device
// synchronisation may call it at the same time, and an operation may call another. The preference store keeps its
// own locks and never calls back into the facade while holding them, so taking the facade's lock first and the
// store's inside is the only order there is. Lists are handed out as copies, never as references into the facade,
// and nothing of the open file's image leaves it: records are reached by item index or UID, and the file object only
// through withOpenDatabase, under the lock.
//
// While the database file is closed for a synchronisation (a ClosedDatabaseFile scope), only the thread that closed
// it may use the facade; every other caller waits, so no change can be made to a file that is about to be replaced
// and then be dropped while its caller believes it saved. The closing thread must therefore never wait inside that
// window for a thread that may call the facade, the main thread above all (a blocking queued call, a wait for a
// result posted through the event loop): both would wait for ever.
//
// Hooks into higher layers (cloud client, event log, controller, importer, notifications) never run under the lock:
// the hook wrappers queue their calls while the calling thread holds any facade's lock, and the calls run in order
// right after its outermost guard has released it, before the operation returns to its caller. The two hooks that
// answer a value inside an operation (getLastSyncTime, visibleWindow) are called directly and must answer at once.
//
// Operations that can fail answer a FacadeResult (FacadeResultCodes.h); the notes below name its enumerators.
//
// The members are split by concern over the files of the folder TessarinDataBaseWrapper/: the instance
// (Instance.cpp), users and the user list (Users.cpp), database locations (Locations.cpp), backup folders
// (Backups.cpp), archiving, deleting and copying all user data (UserData.cpp), reminders (Reminders.cpp), the e-mail
// address check (EmailCheck.cpp), opening the database and filling the lists (Opening.cpp), stored items as
// dictionaries (Dictionaries.cpp), unlocking, saving, closing and reopening (Unlock.cpp), the resets (Reset.cpp), the
// cloud user and reachability (CloudUser.cpp), the plain properties (Properties.cpp), records (Records.cpp), queries,
// search and sort (Queries.cpp), the smart lists (SmartLists.cpp), attachments (Attachments.cpp) and custom icons
// (CustomIcons.cpp). Types and categories: a change to the lists
// starts in TypeCategoryChanges.cpp, which stores through TypeCategoryStoredItems.cpp (the items in the file);
// TypeCategoryLookups.cpp answers questions about the lists, TypeCategoryFullLists.cpp reads every stored item,
// deleted and edited ones included, for synchronisation, TypeCategoryDefaults.cpp holds the default set and the
// Unfiled entries, and SyncTypesAndCategories.cpp applies dictionaries from the cloud service and peers. Whole-database
// snapshots for the merge engine are in DatabaseSync.cpp, their renumbering for handhelds in DatabaseSyncNumbering.cpp.
//
// Device users (DeviceUsers.cpp), the master password with its hint and keychain copy (Passwords.cpp) and the current
// user's preferences (UserPreferences.cpp) have files of their own as well.
class TessarinDataBaseWrapper : public CloudSyncUserHook {
public:
    // resetUserData modes.
    static constexpr int kResetDelete = 1;
    static constexpr int kResetMoveAside = 2;

    // A bare instance: no users, no database (a private instance until init runs).
    TessarinDataBaseWrapper();
    // Stops watching reachability, saves and closes the open database.
    ~TessarinDataBaseWrapper() override;
    TessarinDataBaseWrapper(const TessarinDataBaseWrapper&) = delete;
    TessarinDataBaseWrapper& operator=(const TessarinDataBaseWrapper&) = delete;

    // The shared instance, made and initialised on first use and never destroyed; it keeps the network
    // reachability notifications on.
    static TessarinDataBaseWrapper& SharedTessarinDataBaseWrapper();
    // Tests: makes SharedTessarinDataBaseWrapper answer this instance (typically one on a temporary home) until
    // called again with none. Not owned.
    static void setSharedTessarinDataBaseWrapperForTesting(TessarinDataBaseWrapper* wrapper);

    // Loads or creates the users, opens the current user's database and becomes the preference store's cloud
    // user hook.
    void init();

    // --- Opening the database and filling the lists ---
    // Opens the user's database file, creating it when missing (with the sample records when asked for). A
    // protected file stays locked with empty lists until decryptWrapperWithPassword.
    void readDatabaseFromUser(const QString& user);
    // Replaces the file object by one on the file and fills the lists unless the file is protected. A file that
    // cannot be loaded leaves the lists empty and is never written.
    void reloadDataFromDB(const QString& path);
    // Empties the lists and fills them again from the open file; only for a readable file.
    void reloadData();
    // reloadData, unless the record list already holds every live record of the table as a full read would list it;
    // for a caller that knows the categories and types were not changed behind the lists.
    void reloadDataUnlessRecordsListed();
    // Reads the records again; categories and types stay.
    void reloadRecordsFromDB();
    // The "RecordUniqueID" of every deleted record, and of every edited one that is not deleted, in table order.
    QVariantList readAllDeletedRecordsFromDB();
    QVariantList readAllEditedRecordsFromDB();
    // Empties the lists; the file object stays.
    // Published name ("clean up the data structures").
    void cleanUPDS();
    // Empties the lists and saves and closes the open database.
    void cleanUpAll();
    // The newest "timestamp" in the lists, but not past the last cloud synchronisation time.
    double getLastTimestamp();
    // A copy without invalid or null values.
    static QVariantList removedNullFromArray(const QVariantList& array);
    // A copy of the record list: item index k is the k-th record.
    QVariantList mItems() const;
    // The number of records in the list, without building their dictionaries.
    qsizetype numberOfRecords() const;
    // The "UID" of every category / type of the lists, in list order (the Unfiled entry included).
    QStringList categoryUIDsInListOrder() const;
    QStringList typeUIDsInListOrder() const;

    // --- Import of an older (version-5) database file (OldImport.cpp) ---
    // The reader of an older file's items: given the image, its size and a position from 0, kDBNoErr and the item
    // at that position (lying inside the image), or another status past the last one. Both passes of an import ask
    // it for the same items, which must be the same memory: the first pass converts headers in place.
    using OldItemReader =
        std::function<DatabaseStatus(const std::uint8_t* image, std::size_t size, std::uint16_t, DBRecord** item)>;
    // Replaces the open database's contents by the older file's: its AppInfo block and icon file, then its
    // categories and types, then its records, then the Unfiled category and type. Answers 0; 3, changing nothing,
    // when the older file cannot be read or is no version-5 database, or no database is open for writing.
    int importFromOldDB(const QString& path);
    int importFromOldDB(const QString& path, const OldItemReader& reader);

    // --- The file object, for the import and export codecs (Opening.cpp) ---
    // Runs `work(CTessarinDatabase&)` on the open file object under the facade's lock and answers what it answers,
    // as an optional (for a `work` without an answer: whether it ran). `work` runs only on a readable file (loaded
    // and, when protected, unlocked); otherwise it is not called and the answer is none (false), so a locked file
    // never takes an unenciphered body. This is the one way to the file object from above the facade; only the
    // exchange codecs use it. `work` must keep no pointer into the file past its return and must not wait for a
    // thread that may call the facade. The lists are not read again and nothing is saved: a caller that changed
    // items calls reloadData and saveToDataBase.
    template <typename Work> auto withOpenDatabase(Work&& work)
    {
        using Answer = std::invoke_result_t<Work&, CTessarinDatabase&>;
        if constexpr (std::is_void_v<Answer>) {
            return runOnOpenDatabase([&](CTessarinDatabase& database) { work(database); });
        } else {
            static_assert(!std::is_reference_v<Answer>, "answer a copy, not a reference into the file");
            std::optional<Answer> answer;
            runOnOpenDatabase([&](CTessarinDatabase& database) { answer.emplace(work(database)); });
            return answer;
        }
    }

    // The same with the item indexes of the file object behind the record list's positions, in the set's order
    // (every record's for no set); positions past the list are left out. The positions are read under the same
    // lock, so they cannot go stale before `work` runs.
    using WorkAtItems = std::function<void(CTessarinDatabase&, const std::vector<std::uint16_t>& items)>;
    bool withOpenDatabaseAtPositions(const TKIndexSet* positions, const WorkAtItems& work);
    // For work that appends items (an import): runs `work` as withOpenDatabase does, then reloadDataAfterAppending,
    // under one hold of the lock, so nothing else changes the file between the two. The bodies `work` stores are
    // kept in clear meanwhile, and reading them back for the lists deciphers none of them again. Whether it ran
    // (when it did not, nothing was read again).
    bool appendToOpenDatabase(const std::function<void(CTessarinDatabase&)>& work);
    // Puts a prepared database file and attachment folder in the place of the current user's, under the lock: the
    // open file object is saved and closed, each pair is exchanged in one step (as the safe save does), and the new
    // file is loaded, unlocked with the key the replaced one had, and the lists filled. The replaced file and
    // folder are left at the prepared paths for the caller to remove. NoNewItem when anything fails: what was
    // exchanged is exchanged back and the previous file is opened again, as it was.
    [[nodiscard]] FacadeResult swapInPreparedDatabase(const QString& preparedFile, const QString& preparedAttachments);

    // --- Network reachability ---
    // Keeps the shared reachability monitor's notifications on while this instance lives.
    // Published name ("Reachablity": reachability).
    void registerReachablityStatus();
    void handleReachability();

    // --- The Unfiled entries (TypeCategoryDefaults.cpp) ---
    // A new Unfiled type dictionary.
    static QVariantMap getUnfiledType();
    // Appends the Unfiled category unless the list holds it already.
    void addUnfiledCategory();
    // Appends a new Unfiled type, whether or not the list holds one.
    void addUnfiledType();

    // --- Types and categories: lists and changes (TypeCategoryChanges.cpp) ---
    // New entries stand just before the Unfiled entry, which closes each list. Names are compared exactly (letter
    // case included); an empty name counts as none, and a name or label holding U+0000 is refused (BadInput): stored
    // texts end at a zero byte. A new or renamed category never takes the Unfiled category's name, whether or not
    // the list holds that entry yet (AlreadyExists). The changes save the file and answer NoNewItem when that save
    // failed (the change then stays in memory and in the lists, for the next save to write).
    //
    // The position of the first category whose "UID" is the UID or whose "Name" is the name (a null text takes no
    // part); -1 when there is none.
    // Published names here and below ("Catgory": category).
    qsizetype searchForDuplicateInCatgoryWithUID(const QString& name, const QString& uid) const;
    // The first category with the name.
    qsizetype searchForDuplicateInCatgory(const QString& name) const;
    // The same over the types.
    qsizetype searchForDuplicateEntryInTypesWithUID(const QString& name, const QString& uid) const;
    // The first type with the UID.
    qsizetype searchForDuplicateEntryInTypes(const QString& uid) const;
    // Adds a category; its UID is handed back. Success; AlreadyExists when a category bears the name (no UID is handed
    // back); BadInput for no name; NoNewItem when the file object made no item, or the save failed.
    [[nodiscard]] FacadeResult addCategory(const QString& name, QString* categoryUID);
    // The UID of the first category with the name: Success. Without one the category is created:
    // CategoryCreated with its UID; BadInput for no name; NoNewItem when the file object did not store it (the UID is
    // left as it was) or the save failed.
    [[nodiscard]] FacadeResult findOrAddCategory(const QString& name, QString* uid);
    // Adds a copy of the type dictionary under a new UID, handed back. Success; AlreadyExists when a type bears its
    // "Name"; BadInput for no dictionary or no name; NoNewItem as for addCategory.
    [[nodiscard]] FacadeResult addType(const QVariantMap& type, QString* typeUID);
    // Renames the category. Success (also when it bears the name already: nothing is saved then); AlreadyExists when
    // another category bears the name; BadInput for no name, an unknown UID or a refused change; NoNewItem as for
    // addCategory.
    [[nodiscard]] FacadeResult replaceCategory(const QString& name, const QString& uid);
    // Replaces the type by the dictionary, its records following a changed icon or mask. Success; AlreadyExists when
    // another type bears the name; BadInput for no dictionary, no name, an unknown UID or a refused change; NoNewItem
    // as for addCategory.
    [[nodiscard]] FacadeResult replaceType(const QVariantMap& type, const QString& uid);
    // Removes the category or type: its records move to Unfiled, its stored item stays marked deleted for the
    // cloud service. Success; BadInput for an unknown UID (the Unfiled entries have no stored item); NoNewItem when the
    // save failed.
    [[nodiscard]] FacadeResult removeCategory(const QString& uid);
    [[nodiscard]] FacadeResult removeTypeFromID(const QString& uid);

    // The stored items alone: these neither change the lists nor save.
    // Renames the live stored category, keeping its cloud-sync flag. Success; BadInput for an unknown UID or a refused
    // change; NoNewItem when the file object made no item.
    [[nodiscard]] FacadeResult replaceCatgoryInDB(const QString& name, const QString& uid);
    // Replaces the live stored type (cloud-sync flag 1); missing or empty labels become the generic "Field n";
    // changes of icon, mask and labels reach the type's records, which are then read again. Success; BadInput for an
    // unknown UID, no name or a label that could not be written (nothing is stored then); NoNewItem when no item could
    // be made.
    [[nodiscard]] FacadeResult replaceTypeInDB(const QVariantMap& type, const QString& uid);
    // Moves the records of the category or type to Unfiled and marks its stored item deleted (time stamp now,
    // cloud-sync flag 1). Success, or BadInput for an unknown UID.
    [[nodiscard]] FacadeResult removeCategoryFromDB(const QString& uid);
    [[nodiscard]] FacadeResult removeTypeFromDB(const QString& uid);
    // For file synchronisation: replaces the stored item with the dictionary's "UID", or stores a new one under it.
    // Success, BadInput as the replacements, NoNewItem when no item could be stored.
    [[nodiscard]] FacadeResult findAndReplaceCategory(const QVariantMap& category);
    [[nodiscard]] FacadeResult findAndReplaceType(const QVariantMap& type);
    // The same as addUnfiledType.
    void addUnfiledTypeOnLaunch();

    // --- Types and categories from synchronised dictionaries (SyncTypesAndCategories.cpp) ---
    // Whole category and type dictionaries from the cloud service, an imported exchange file or the merge engine.
    // They are matched by "UID", which must be an item UID text (16 upper-case hexadecimal digits), reach deleted
    // items, carry their own "timestamp" and "isSyncedWithCloud" (0 when absent) and start no cloud call. A category
    // keeps its time stamp in whole seconds; a new item is stamped now. No dictionary, no storable "UID" or no "Name"
    // where one is needed, or a name or label holding U+0000: BadInput, nothing changed.
    //
    // A listed UID is replaced (Success whatever that answered); a new UID whose name is taken: AlreadyExists; else a
    // new item with the flag, entered before Unfiled, saved. NoNewItem when no item was made or the save failed.
    [[nodiscard]] FacadeResult addCategoryWithDictionary(const QVariantMap& category, std::uint16_t cloudSyncFlag = 0);
    // Replaces the category at the position when it has the dictionary's UID: the stored item's cloud-sync flag
    // becomes 0; an unchanged name keeps the stored item; another entry with the name: AlreadyExists. The entry is
    // rebuilt from the stored item and the file saved. BadInput for an unknown UID or another entry at the position.
    [[nodiscard]] FacadeResult replaceCategoryWithDictionary(const QVariantMap& category, qsizetype position);
    // Rewrite the stored category (deleted ones too) without touching the list or saving; the export form brings a
    // deleted category back. BadInput for an unknown UID or a replacement identical to the stored item.
    [[nodiscard]] FacadeResult replaceCatgoryInDBWithDictionary(const QVariantMap& category);
    [[nodiscard]] FacadeResult replaceCatgoryInDBWithDictionaryForExport(const QVariantMap& category);
    // Removes the listed category (records to Unfiled, item deleted with the flag 0 and the dictionary's time stamp,
    // 0 when absent), reads the records again and saves. BadInput when it is not listed or not stored.
    [[nodiscard]] FacadeResult removeCategoryWithDictionary(const QVariantMap& category);
    // The stored part of that alone: neither the list nor the file is saved.
    [[nodiscard]] FacadeResult removeCategoryFromDBFromDictionary(const QVariantMap& category);
    // As for categories; the list entry of a new type says "isSyncedWithCloud" 0 whatever the stored flag.
    [[nodiscard]] FacadeResult addTypeWithDictionary(const QVariantMap& type, std::uint16_t cloudSyncFlag = 0);
    // Replaces the listed type with the UID (its records follow), stored flag 0; AlreadyExists when the name is
    // another listed type's; BadInput when neither name nor UID is listed.
    [[nodiscard]] FacadeResult replaceTypeWithDictionary(const QVariantMap& type);
    // The stored part of that alone (deleted types stay deleted); the records are read again when they changed.
    [[nodiscard]] FacadeResult replaceTypeInDB(const QVariantMap& type);
    // Removes the listed type as removeCategoryWithDictionary does. A type stored but not listed is removed as the
    // editor removes it (flag 1, now) and answers BadInput without saving.
    [[nodiscard]] FacadeResult removeTypeWithDictionary(const QVariantMap& type);
    [[nodiscard]] FacadeResult removeTypeFromDBFromDictionary(const QVariantMap& type);

    // --- Types and categories: look-ups and searches (TypeCategoryLookups.cpp) ---
    // Sorted by "Name" without regard to letter case; with the flag, without the Unfiled entry.
    QVariantList categoriesForEditing(bool leaveOutUnfiled) const;
    QVariantList categories() const;
    // {"UID", "Name"} of every type, with "ItemCount" when the type has records (counted as the record list shows
    // them: only local-only records while those are selected).
    QVariantList typesForEditing(bool leaveOutUnfiled) const;
    QVariantList types() const;
    // The name of the entry with the UID; the Unfiled entry's (the last) for an unknown UID; the localised
    // "Unfiled" for the nil UID; a null text when the list is empty.
    QString categoryNameWithUID(const QString& uid) const;
    QString typeNameWithUID(const QString& uid) const;
    // The category with the UID, the Unfiled category (the last) for an unknown UID; none for no UID or no list.
    std::optional<QVariantMap> getCategoryWithUID(const QString& uid) const;
    // The type with the UID: Success; BadInput (and an empty dictionary) for no UID or an unknown one.
    [[nodiscard]] FacadeResult propertiesForType(const QString& uid, QVariantMap* properties) const;
    // Bit i from the "Mask" of "Field i+1" of a type dictionary or of a record's "CustomFields".
    static std::uint16_t getMaskValueFromDict(const QVariantMap& dictionary);
    // The types of the records of the category (any, for a null or empty UID) that match the search text, once each.
    QVariantList allTypesForCategory(const QString& categoryUID, const QString& searchString) const;
    // The types, or the categories, whose texts match the search text.
    QVariantList allTypesWithSearchString(const QString& searchString) const;
    QVariantList allCategoriesWithSearchString(const QString& searchString) const;
    // The first entry of the type list whose "Name" is exactly the name (letter case included); none when none is.
    std::optional<QVariantMap> typeWithName(const QString& name) const;
    // The "UID" of the first category whose "Name" is exactly the name; a null text when none is.
    QString categoryUIDWithName(const QString& name) const;
    // Whether the record dictionary's "Type" is the localised "Web Logins".
    static bool isWebLogin(const QVariantMap& record);

    // --- Stored types and categories, deleted ones too (TypeCategoryFullLists.cpp) ---
    // Every category / type item of the file in table order, as its dictionary with "ISDELETED".
    QVariantList dbCategoriesFromDB();
    QVariantList dbTypesFromDB();
    QVariantList getDeletedCategories();
    QVariantList getDeletedTypes();
    // {"UID", "Name"} of the Unfiled category for the nil UID; otherwise the stored category, deleted or not.
    std::optional<QVariantMap> getFullCategoryForUID(const QString& uid);
    std::optional<QVariantMap> getFullCategoryForName(const QString& name);
    // The Unfiled type of the list for the nil UID; otherwise the stored type, deleted or not.
    std::optional<QVariantMap> getFullTypeForUID(const QString& uid);
    std::optional<QVariantMap> getFullTypeForName(const QString& name);
    // UID texts of the category / type items marked edited, or deleted, in table order.
    QStringList editedCatgories();
    QStringList deletedCatgories();
    QStringList editedTypes();
    QStringList deletedTypes();
    // Replace the stored item with the UID, deleted or not, by the dictionary; the item is live afterwards. A type
    // gets the cloud-sync flag 1, a category keeps its own. Success; BadInput for an unknown UID, no name, a label that
    // could not be written or (categories only) an unchanged item; NoNewItem when no item could be made.
    [[nodiscard]] FacadeResult replaceCatgoryInDBWithoutDeleted(const QVariantMap& category, const QString& uid);
    [[nodiscard]] FacadeResult replaceTypeInDBWithoutDeleted(const QVariantMap& type, const QString& uid);

    // --- Default types and categories (TypeCategoryDefaults.cpp) ---
    // Replace one stored entry by the dictionary, read its list again and save. These and the other members that
    // store, replace or remove items change nothing while the database cannot be written (a protected file whose
    // password has not been given): the add operations then answer NoNewItem, the others BadInput or none.
    void resetCategoryWithID(const QString& uid, const QVariantMap& defaultDict);
    void resetTypeWithID(const QString& uid, const QVariantMap& defaultDict);
    // Fills a new database with the default set, Unfiled entries last; the caller saves.
    void addTypesAndCategories();
    // Store the entries of the lists as new items under their UIDs.
    void createDefaultCategories();
    void createDefaultTypes();
    // Gives every stored default entry its definition back, deleted ones included; other entries stay.
    void restoreDefaultTypesAndCategories();
    // The same as addUnfiledCategory.
    void addUnfiledCategoryOnLaunch();

    // --- Unlocking, saving, closing and reopening ---
    // Unlocks the open database with the password and fills the lists; false (nothing changed) for a wrong one.
    bool decryptWrapperWithPassword(const QString& password);
    // Sets, changes or (with the empty text) removes the master password, saves and announces it. Success, or NoNewItem
    // when the password could not be changed or the file could not be saved (nothing is announced then).
    [[nodiscard]] FacadeResult storePassword(const QString& password);
    // Saves the open database and announces the save ("TSRNDBModified"). Success, or NoNewItem when the file could not
    // be written (the file on disk stays as it was, the changes stay in memory and nothing is announced).
    [[nodiscard]] FacadeResult saveToDataBase();
    // Saves and closes the open file around a synchronisation, and opens it again when the scope ends, on every
    // way out (a return or an exception), unless reopen() did so first. The file object and the lists stay while
    // it is closed. Until then only the constructing thread may use the facade, and it must not wait for any
    // thread that may call the facade, the main thread above all (see the class note). A scope made while the file
    // is closed already (nested) leaves the reopening to the one that closed it.
    //
    // With FileInScope::KeptOpen the file stays open and usable: the scope only holds the facade for its thread, so
    // that nothing another thread changes between a merge's snapshot and its write-back is written over. Nothing is
    // saved or reloaded when it ends; reopen() just ends the hold. A scope that closes the file inside it keeps the
    // hold when it reopens.
    enum class FileInScope { Closed, KeptOpen };
    class ClosedDatabaseFile {
    public:
        explicit ClosedDatabaseFile(TessarinDataBaseWrapper& facade, FileInScope file = FileInScope::Closed);
        ~ClosedDatabaseFile();
        ClosedDatabaseFile(const ClosedDatabaseFile&) = delete;
        ClosedDatabaseFile& operator=(const ClosedDatabaseFile&) = delete;

        // The save before closing: Success, or NoNewItem when it failed.
        [[nodiscard]] FacadeResult closeResult() const { return m_closeResult; }
        // Reloads the file now, unlocks it with the password when one is given and the file is protected, and
        // fills the lists. Success; BadInput for a wrong password; NoNewItem when the file cannot be loaded again.
        [[nodiscard]] FacadeResult reopen(const std::optional<QString>& password = std::nullopt);

    private:
        TessarinDataBaseWrapper& m_facade;
        FacadeResult m_closeResult = FacadeResult::Success;
        bool m_reopenOnExit = false;
        // KeptOpen: this scope started the hold and ends it.
        bool m_endHoldOnExit = false;
    };
    // Type and category changes applied as one (SyncTypesAndCategories.cpp): while a batch is open, the appliers
    // add…, replace… and remove…WithDictionary of types and categories neither save nor read the records again;
    // ending the batch reads the records again once and saves once, each only when an applier would have, so the
    // file gets all of the changes or none of them. The batch holds the facade for its thread as a
    // FileInScope::KeptOpen scope does, so no other thread sees the changes before they are saved or makes one of
    // its own meanwhile. Outside a batch each applier saves at once. A batch opened inside another leaves the work
    // to the outer one.
    class SyncBatch {
    public:
        explicit SyncBatch(TessarinDataBaseWrapper& facade);
        // Ends the batch when end() was not called (the save's outcome then reaches no one).
        ~SyncBatch();
        SyncBatch(const SyncBatch&) = delete;
        SyncBatch& operator=(const SyncBatch&) = delete;

        // Ends the batch: Success, or NoNewItem when the save failed (the changes stay in memory, the file on disk
        // as it was). Later calls do nothing and answer Success.
        [[nodiscard]] FacadeResult end();
        // Ends the batch as end() does but leaves its save to the caller, who saves these changes with later ones
        // of its own: until that save the file on disk stays as it was.
        void endLeavingSave();

    private:
        FacadeResult finish(bool save);

        TessarinDataBaseWrapper& m_facade;
        const ClosedDatabaseFile m_hold;
        bool m_open = true;
    };
    // Many records looked up by record id (a download's records, an upload's acknowledgement): while a scope is
    // open the look-ups by id that would walk the table for each record answer from an index of it (RecordIDIndex)
    // made on the first one. The scope holds the facade for its thread as a FileInScope::KeptOpen scope does. A scope
    // opened inside another leaves the index to the outer one.
    class RecordIDLookups {
    public:
        explicit RecordIDLookups(TessarinDataBaseWrapper& facade);
        ~RecordIDLookups();
        RecordIDLookups(const RecordIDLookups&) = delete;
        RecordIDLookups& operator=(const RecordIDLookups&) = delete;

    private:
        TessarinDataBaseWrapper& m_facade;
        const ClosedDatabaseFile m_hold;
    };
    // The same window as a pair of calls, for callers that cannot keep a scope. Nothing reopens the file when the
    // second call is never made, so prefer ClosedDatabaseFile. Closing twice closes once.
    [[nodiscard]] FacadeResult closeDatabaseFile();
    [[nodiscard]] FacadeResult reOpenDatabaseFile(const std::optional<QString>& password = std::nullopt);
    // Whether the database file at the path (the open one for an empty path) has a master password; false when no
    // file is there.
    bool hasPasswordDB(const QString& path = QString());
    // Whether the password opens the database file at the path, or the open one for an empty path (whose key is
    // left as it was).
    bool doesPasswordMatch(const QString& path, const QString& password);
    // A new password from the password generator: flags as "passwordGeneratorFlags", length at most 99. The empty
    // text when no character class is selected; none when the generator failed.
    static std::optional<QString> generatePasswordWith(unsigned flags, int length);
    // The same drawing from the given stream (tests).
    static std::optional<QString> generatePasswordWith(unsigned flags, int length, RandomStream& random);
    // Removes the current user's database folder and backup folder: kResetMoveAside moves both into the folder
    // named like the database folder with ".(old)" appended, any other mode deletes them. No database is open
    // afterwards. BadInput when a folder could not be deleted or moved (the rest is still done), else Success.
    FacadeResult resetUserData(int mode);
    // kResetDelete deletes, kResetMoveAside archives every user's data; then the database is closed and the
    // preference file removed. BadInput when a folder or the preference file could not be deleted or moved (the
    // rest is still done; their paths are added to `notRemoved`), else Success.
    FacadeResult resetAllUserData(int mode, QStringList* notRemoved = nullptr);
    // Always the empty text: the master password is never kept here.
    QString getPassword() const { return QStringLiteral(""); }
    // The creation date of the open database file; an invalid date when none is open.
    QDateTime DatabaseCreateDate() const;

    // --- Cloud users (the preference store's hook; TessarinDataBaseWrapper/CloudUser.cpp) ---
    // A user without a "CloudSyncUsersList" entry: every stored item is marked for upload (the file is saved), then
    // the entry {"Last Updated Timestamp": 0, "UserSubscriptionStatus": 100} is added. A user with one, or no user
    // (empty), changes nothing.
    void createCloudSyncUserWithEmailId(const QString& user) override;
    // The same for the default user.
    void createCloudSyncUser();
    // Sends everything again at the next synchronisation: every stored item marked for upload (the file is saved),
    // every custom icon copied for upload, and the default user's last sync time set to 0.
    void syncAllrecordsWithCloud();
    // After a restore begun at `restoredAt` (seconds since 1970) that gave the records back their ids: the restored
    // items are marked for upload as they were made, every custom icon is copied for upload, the next download asks
    // for everything, so this installation learns what the account holds that it no longer has, and the time is kept
    // for removeRecordDeletedOnCloud.
    void syncRestoredRecordsWithCloud(double restoredAt);

    // --- Properties set and read by other subsystems ---
    std::optional<QVariantList> mSyncResultsArray() const;
    void setMSyncResultsArray(const std::optional<QVariantList>& results);
    bool mIsBlackBerrySync() const;
    void setMIsBlackBerrySync(bool flag);
    QString mBlackBerryUserName() const;
    void setMBlackBerryUserName(const QString& name);
    bool mShouldDisplaySyncResult() const;
    void setMShouldDisplaySyncResult(bool flag);
    bool mInstallSampleRecords() const;
    void setMInstallSampleRecords(bool flag);
    QVariant latestRecordUniqueID() const;
    bool isLocalOnlySelected() const;
    void setIsLocalOnlySelected(bool flag);
    std::optional<QVariantList> omittedRecordIDArray() const;
    void setOmittedRecordIDArray(const std::optional<QVariantList>& recordIDs);

    // --- Items flagged for cloud upload (CloudRows.cpp) ---
    // The categories, types and records whose cloud-sync flag is 1, deleted ones too, in table order, as the upload
    // reads them: the list dictionaries plus "IsDeleted" ("1" or "0"); a type adds its "Mask", a record its own
    // "Mask" and, when the record list holds it with an attachment, "Attachment". A local-only record is read once
    // as a deletion: its flag is cleared in memory (the next save writes it). A record numbered 0 gets a number.
    QVariantList readAllNonSyncCategoriesFromDB();
    QVariantList readAllNonSyncTypesFromDB();
    QVariantList readAllNonSyncRecordsFromDB();
    // The same records handed to `visit` one at a time, under the facade's lock, so that a caller turning each into
    // something else never holds all of them at once. `visit` must not wait for a thread that may call the facade.
    void visitNonSyncRecords(const std::function<void(const QVariantMap& record)>& visit);
    // The service's acknowledgement of one item: its cloud-sync flag is cleared (deleted items too; records of the
    // normal kind only). Success, or BadInput when no such item is stored. An item that no upload read since its
    // last change, or stored again since the last upload read it, keeps its flag (Success all the same): that
    // change has not reached the service yet.
    FacadeResult clearCloudSyncFlagForType(const QString& uid);
    FacadeResult clearCloudSyncFlagForCategory(const QString& uid);
    FacadeResult clearCloudSyncFlagForRecord(std::uint32_t recordID);
    // The service deleted the item: it goes here as a removal from synchronisation does (flag 0, no upload). The
    // category leaves the category list as well; nothing is saved (the caller saves once).
    void deletedTypeByUid(const QString& uid);
    void deletedCategoryByUid(const QString& uid);
    void deletedRecordByUid(std::uint32_t recordID);
    // The first entry of the type list whose "UID" is exactly the text; none when no entry has it.
    std::optional<QVariantMap> searchForTypesWithUid(const QString& uid) const;

    // --- Users and the user list ---
    // A new user entry with every default value, without "UserName".
    QVariantMap createDefaultUserDictionary() const;
    // The position of the first entry named exactly (case-sensitive) `name`; the number of entries when none is.
    qsizetype indexOfUser(const QString& name) const;
    // The name without the display prefix "<" S ">".
    static QString userNameByRemovingStandaloneKeyFromString(const QString& name);
    // Writes "User_Preference" back (or removes it when there is none), synchronises the store and creates the
    // current user's reminders file when missing.
    void savePreference();
    // The current user's name, or a null text. Without users in memory (a private instance, or after the last
    // user was removed) it reads them from the preference file.
    QString getDefaultUser() override;
    // "DefaultUser" as held in memory, or a null text.
    QString getCurrentUser() const;
    // The first entry's name, then the names of the other entries that are not Palm users, sorted.
    QStringList getUsers() const;
    // Makes the user current and opens its database; Success, or NoSuchUser for a name without an entry.
    [[nodiscard]] FacadeResult setCurrentUser(const QString& name);
    // Renames the current user (entry and folders) after its account changed. A refused name changes nothing.
    void changeDefaultUser(const QString& newName);
    // Published names ("Numberof": number of).
    [[nodiscard]] FacadeResult setNumberofAttemptsLeft(int count, const QString& name);
    // "Number of attempts" (0 when absent); code Success, or NoSuchUser (answering 0) for a name without an entry.
    int numberofAttemptsLeft(const QString& name, FacadeResult* returnCode) const;
    // Removes a user that is not the current one, with its database and backup folders; Success, or NoSuchUser.
    [[nodiscard]] FacadeResult deleteUser(const QString& name);
    void deleteUserFromPreferenceListOnly(const QString& name);
    // Renames a user and its folders; Success, AlreadyExists (new name taken or unchanged) or NoSuchUser (unknown,
    // refused or invalid).
    [[nodiscard]] FacadeResult replaceUser(const QString& oldName, const QString& newName);
    // Removes the current user; after the last one the next start is a first run.
    void resetCurrentUser();
    [[nodiscard]] FacadeResult setPasswordTypePattern(bool flag, const QString& name);
    bool passwordTypePatternForUser(const QString& name) const;
    // The current user's files folder, or a null text before the users are loaded.
    QString getCurrentUserFilesPath() const;
    // Adds the stand-alone user "<S>name"; AlreadyExists when that name exists already, NoSuchUser for a refused name,
    // Success otherwise.
    [[nodiscard]] FacadeResult addUser(const QString& name);
    void saveOldDBUsers();
    // Whether the user is a device user, or is named S.
    bool isIphoneUser(const QString& name) const;

    // --- Device users (DeviceUsers.cpp) ---
    // Users whose database is exchanged with a mobile edition or a handheld, users made in the user editor and the
    // users of the cloud account: their entry carries "iPhoneUserID". Look-ups answer a position in the user list, or
    // the number of entries when nothing is found.
    enum class DeviceUserResult {
        Unchanged = 0,
        Added = 1,
        // An existing user took the new name and it is the current user, which now bears that name.
        RenamedCurrentUser = 2,
        // A name or id that may not name a folder (empty, ".", "..", "/" or NUL), or an empty location: nothing
        // changed.
        Refused = 3,
    };
    // Adds a device user with the id ("device", "manual" for the user editor, or a device's id) and creates its
    // database folder; a device user of the same name in another letter case is renamed instead, its folders moved
    // along.
    [[nodiscard]] DeviceUserResult addiPhoneUser(const QString& name, const QString& id);
    // Adds a handheld user with a location of its own; the user that holds the id already (after the first entry)
    // gets the new name and location instead, its folder moved along.
    [[nodiscard]] DeviceUserResult addBlackBerryUser(const QString& name, const QString& id, const QString& location);
    // Names of all device users, in list order.
    QStringList getiPhoneUsers() const;
    // "iPhoneUserID" of the device users after the first entry, in list order.
    QStringList getiPhoneUsersIDs() const;
    // The first device user named so, letter case ignored.
    qsizetype iPhoneUserIndexWithUsername(const QString& name) const;
    // The first device user after the first entry with the id (the first entry is never found).
    qsizetype iPhoneUserIndexWithID(const QString& id) const;
    // Names of the users made in the user editor ("kManuallCreatedUser" "manual") but S and the current user, sorted.
    QStringList getUsersForEditing() const;
    // Take the users of the older application's and of the handheld companion's preference files (each through
    // addBlackBerryUser; refused entries are skipped). Nothing when the file is missing; the file stays.
    void checkAndAddiPhoneUsers();
    void checkAndAddBlackBerryUsers();

    // --- Master password, hint and keychain copy (Passwords.cpp) ---
    // Set the current user's master password: the open database takes it and is saved first. When that fails
    // (NoNewItem) nothing else changes. Then the stored hint dictionary (first form) or the older plain "Hint"
    // preference (second form) goes, "AutoLock" follows whether there is a password, the keychain copy and the
    // unlocked session's copy are written and the preferences saved. A device user who set it in the password-change or
    // pattern window is told so (not at start-up). The hints handed in are not stored. NoSuchUser without a current
    // user's entry.
    [[nodiscard]] FacadeResult setPassword(const QString& password, const QString& hint, bool isStartUp);
    [[nodiscard]] FacadeResult setPassword(const QString& password, const QVariantMap& hintDictionary);
    // Whether the user's database has a password / opens with it: the open database for the current user, the file
    // for another. Code Success, or NoSuchUser (and false) for a name without an entry.
    bool isPasswordEnableForUser(const QString& name, FacadeResult* returnCode);
    bool validatePasswordForUser(const QString& name, const QString& password, FacadeResult* returnCode);
    // The stored form of a handed hint dictionary: its question text and hint enciphered under its answer.
    static QVariantMap encryptHintDictionary(const QVariantMap& hintDictionary);
    // Stores a hint without a question (number 9999, the installation's hint answer text). Success, or NoSuchUser.
    // Published name ("se": set).
    [[nodiscard]] FacadeResult seHint(const QString& hint, const QString& name);
    // Whether the answer deciphers the user's stored question to exactly the question text. Code Success, or
    // NoSuchUser (and false).
    bool validatePasswordHintAnswerForUser(
        const QString& name, const QString& answer, const QString& question, FacadeResult* returnCode) const;
    // The user's stored hint under the answer; a null text with NoSuchUser when the user or its hint is missing.
    QString passwordHintForUser(const QString& name, const QString& answer, FacadeResult* returnCode) const;
    // The plain "UserPasswordHint" of older installations (removed at start, so normally none); a null text with
    // NoSuchUser for a name without an entry.
    QString passwordHintForUser(const QString& name, FacadeResult* returnCode) const;
    // The stored question number; none with NoSuchUser when the user, its hint or the number is missing.
    std::optional<int> passwordHintQuestionNumberForUser(const QString& name, FacadeResult* returnCode) const;
    // The synchronisation password, one for the process, read and cleared from the synchronisation threads. It is
    // either a password typed for another user's database (kept under a lock, handed out as copies, overwritten
    // before it is replaced or cleared) or, after followSessionPasswordForSync(), whatever the installed
    // SessionPassword answers at the time it is read: the master password is never copied here.
    static void savePasswordForSync(const QString& password);
    static void followSessionPasswordForSync();
    static void clearSyncPassword();
    static std::optional<QString> passwordForSync();
    // The owner of the unlocked session's master password; answers the one it replaces, none uninstalls. Not owned.
    static SessionPassword* installSessionPassword(SessionPassword* owner);
    // Whether the computer offers biometric unlocking (never on this platform; see platform/Biometrics), and
    // whether to offer it: it is offered, the "TouchIDEnabled" preference is 1 and a keychain copy exists.
    bool checkIfTouchIDAvailable() const;
    bool shouldShowTouchID();
    // The key of the user's keychain copy: the name's characters (whole composed characters) in reverse order and
    // the installation's keychain key text. The callers wipe it after use.
    static QString keyForPasswordEncryptionForEmailID(const QString& name);
    // The current user's keychain copy in the secret store (service "TessarinApp", account the user's name), the
    // password enciphered under the key, as Base64. A store that cannot be reached keeps and gives nothing (a line
    // in the debug log says why); a stored text that is not Base64 reads as no copy.
    void savePasswordToKeychain(const QString& password);
    void removePasswordToKeychain();
    // What every password set and unlock does with the keychain copy. The copy exists only for biometric
    // unlocking, and any program of the session can read the keyring: it is kept (replaced when it differs) only
    // while biometric unlocking can be used, and otherwise removed, a copy left by an earlier version included.
    void keepKeychainCopy(const QString& password);
    // Every user's keychain copy, of users listed or long gone (the logout leaves none behind).
    void removeEveryPasswordFromKeychain();
    std::optional<QString> getPasswordFromKeychain();
    bool isPasswordAvailableInKeychain();

    // --- The current user's preferences (UserPreferences.cpp) ---
    // Setters store the value in the current user's entry and save the preferences: Success, or NoSuchUser (nothing
    // changed) without a current user's entry. Getters set the code to Success, or NoSuchUser without an entry; each
    // notes what it answers for a missing key and without an entry.
    [[nodiscard]] FacadeResult setFont(const QFont& font);
    [[nodiscard]] FacadeResult setColor(const QColor& color);
    [[nodiscard]] FacadeResult setAutoLock(bool flag, std::int32_t minutes);
    [[nodiscard]] FacadeResult setAutoSubmit(bool flag);
    [[nodiscard]] FacadeResult setAutoFill(bool flag);
    // "ColumnListInView" followed directly by the type name.
    [[nodiscard]] FacadeResult setShowColumnsInListView(std::uint16_t columns, const QString& typeName);
    [[nodiscard]] FacadeResult setPasswordGeneratorFlags(std::uint8_t flags);
    [[nodiscard]] FacadeResult setPasswordGeneratorLength(std::int32_t length);
    [[nodiscard]] FacadeResult setDatasynchDetails(const QVariantList& details);
    [[nodiscard]] FacadeResult setColumnWidthDetails(const QVariantList& widths);
    [[nodiscard]] FacadeResult setSortDescriptor(const SortDescriptor& descriptor);
    // A null text removes the key.
    [[nodiscard]] FacadeResult setSelectedCategory(const QString& uid);
    [[nodiscard]] FacadeResult setSelectedType(const QString& uid);
    [[nodiscard]] FacadeResult setSelectedSort(const QString& sort);
    [[nodiscard]] FacadeResult setSelectedSearchText(const QString& text);
    // "SelectedShowOnlyFavorite" "1" or "0".
    [[nodiscard]] FacadeResult setFavoriteCategory(bool flag);
    // Under the user's name; a user named like a key of the entry keeps them under "RecentSearches" instead.
    [[nodiscard]] FacadeResult setRecentSearchArray(const QVariantList& searches);
    // Switches the automatic backup; new days also start the interval today when no date is stored.
    [[nodiscard]] FacadeResult setAutoBackup(bool flag, std::int32_t days);

    // Font and colour: a new entry's defaults for a missing key or bytes that do not read; none without an entry.
    std::optional<QFont> font(FacadeResult* returnCode) const;
    std::optional<QColor> color(FacadeResult* returnCode) const;
    // "AutoLock", and "LockTime" into `minutes`: false and 0 minutes when absent; false and `minutes` untouched
    // without an entry.
    bool autoLockEnabledWithInactiveTime(std::int32_t* minutes, FacadeResult* returnCode) const;
    // "LockTime"; 0 when absent or without an entry.
    std::int32_t getLockTime() const;
    // "AutoSubmit": false with NoSuchUser when absent. "AutoFill": true with NoSuchUser when absent.
    bool autoSubmitWithReturnCode(FacadeResult* returnCode) const;
    bool autoFillWithReturnCode(FacadeResult* returnCode) const;
    // The type's column mask, else the general one, else 0.
    std::uint16_t showColumnsInListViewReturnCode(FacadeResult* returnCode, const QString& typeName) const;
    // 0 when absent.
    std::uint8_t passwordGeneratorFlags(FacadeResult* returnCode) const;
    // 8 with NoSuchUser when absent; 8 without an entry.
    std::int32_t passwordGeneratorLength(FacadeResult* returnCode) const;
    // None when absent or without an entry.
    std::optional<QVariantList> datasynchDetails(FacadeResult* returnCode) const;
    std::optional<QVariantList> columnWidthDetails(FacadeResult* returnCode) const;
    // Key "3" ascending for a missing key or bytes that do not read; none without an entry.
    std::optional<SortDescriptor> sortDescriptor(FacadeResult* returnCode) const;
    // Null texts when absent or without an entry, except: sort "0" and search text "" when absent.
    QString selectedCategory(FacadeResult* returnCode) const;
    QString selectedType(FacadeResult* returnCode) const;
    QString selectedSort(FacadeResult* returnCode) const;
    QString selectedSearchText(FacadeResult* returnCode) const;
    // Whether "SelectedShowOnlyFavorite" is "1".
    bool isFavoriteCategory(FacadeResult* returnCode) const;
    // None when absent or without an entry.
    std::optional<QVariantList> recentSearchHistory(FacadeResult* returnCode) const;
    // "BackDataDays": 0 when absent or without an entry.
    std::int32_t backupRepeatationDays() const;
    // "BackUpData"; when absent it is set to false in memory. False without an entry.
    bool autoBackupEnabled();
    // Whether the interval since "NextAutoBackUpDate" has passed (an absent date counts as due); when due the date
    // becomes now, in memory (the next save writes it). False, changing nothing, without an entry.
    bool shouldSendBackupData();
    // "NextAutoBackUpDate" as stored (none without an entry or a date), and putting it back after a backup that
    // shouldSendBackupData counted as sent could not be sent (none removes it: the next start finds it due).
    QVariant autoBackupDate() const;
    void putBackAutoBackupDate(const QVariant& date);

    // --- Locations and database paths ---
    // The user's record database file; creates the location and the user's folder when missing. A null text with
    // code NoSuchUser for a name without an entry or whose folder name is refused.
    QString databaseFilePathForUser(const QString& name, FacadeResult* returnCode);
    QString databaseBaseLocationofUser(const QString& name) const;
    QString dataBaseLocation(FacadeResult* returnCode) const;
    QString backupBaseLocation(FacadeResult* returnCode) const;
    // Moves the current user's folders into the new location and stores it; Success, NoSuchUser without a current user,
    // BadInput when the folders could not be moved, NoNewItem when the open database in them could not be saved or is
    // closed for a synchronisation (nothing is changed then). The open database goes along: it is saved and let go
    // before the move and opened again at its new place, unlocked with the key it had.
    [[nodiscard]] FacadeResult setDataBaseLocation(const QString& location);
    [[nodiscard]] FacadeResult setBackUpLocation(const QString& location);
    // Copies each user still on the older default location to the new one; the open database then goes on in the
    // copy, as for setDataBaseLocation. A user whose folder could not be copied, or whose open database could not
    // be saved, keeps the old location. Always Success.
    [[nodiscard]] FacadeResult changeDatabaseLocationForAllUsersToPath(const QString& path = QString());
    [[nodiscard]] FacadeResult changeDatabaseBackupLocationForAllUsersToPath(const QString& path = QString());
    // Creates the folder with its missing parents; nothing for an empty path. A failure goes to the debug log.
    static void createDirectoryRecursivelyAtPath(const QString& path);

    // --- Backup folders ---
    // The next numbered backup ("Backup 0.qrf" .. "Backup 25.qrf"); advances the number on every call.
    QString backupbaseFilePathForUser(const QString& name, FacadeResult* returnCode);
    // The same with "Backup 0.zip" .. "Backup 4.zip", each inside a folder named like it.
    QString backupbaseFilePathNEWForUser(const QString& name, FacadeResult* returnCode);
    // This week's weekly backup folder (not created); its parent folders are created.
    QString weeklyBackUpFolderPathForUser(const QString& name, FacadeResult* returnCode, const QDate& today = QDate());
    QString getBackupFolderNameForUser(const QString& name) const;

    // --- All users' data ---
    // Both answer the folders that could not be moved or deleted.
    QStringList moveAllUserData();
    QStringList deleteAllUserData();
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

    // --- Records: add, replace, remove (Records.cpp) ---
    // A record's item index is its place in the record list, which follows the file's table order: a new record
    // takes the last index, a replaced one keeps its index, and a removal moves every later record down by one.
    // Each change is saved at once; a save that fails answers NoNewItem. An added or removed record then stays so
    // in memory and in the list, for the next save to write; an edited one (replaceItem, replaceFavoriteRecordItem)
    // goes back to what the file holds, so an edit the person cancels after the failure is never written later.
    // Changes and removals go to the event log with the record's "Field 1" as it was, or a placeholder when that
    // field is shown masked. A record whose texts would not fit in one stored item (64 KiB) answers TooLarge; one with
    // a text holding U+0000 (stored texts end at a zero byte) answers BadInput, storing nothing.
    //
    // Stores a copy of the record dictionary as a new record with fresh ids ("UID", "RecordUniqueID", "PalmUID")
    // and view counter 0, enters it in the recently added list and asks the cloud service to upload. Success; BadInput
    // when nothing was stored (no readable database, or a record without any text); TooLarge; NoNewItem when the
    // save failed.
    [[nodiscard]] FacadeResult addNewItem(const QVariantMap& record);
    // Stores the edited record over the one at the index; the list then holds `record`, into which the ids of the
    // stored record are written. With `syncToCloud` the cloud service is asked to upload. Success (also when the record
    // did not change and nothing was stored); BadInput for an index without a record or a record the writer refused;
    // TooLarge; NoNewItem when the save failed. Nothing is stored, uploaded or logged unless it answers Success.
    [[nodiscard]] FacadeResult replaceItem(QVariantMap& record, std::uint32_t index, bool syncToCloud = true);
    // Flips the favourite mark of the record at the index. `record` is the list's dictionary with the new
    // "favourite"; it gets "FLAGS" and the ids, and its favourite state is sent to the cloud service. Success; BadInput
    // for an index without a record (the state is still sent once); TooLarge; NoNewItem when the save failed (the
    // state is not sent then).
    [[nodiscard]] FacadeResult replaceFavoriteRecordItem(QVariantMap& record, std::uint32_t index);
    // Removes the records at the indexes (each once, whatever order and repeats the set has), saves once and asks
    // the cloud service to upload once. Success; BadInput when an index had no record (the others are removed);
    // NoNewItem when the save failed.
    [[nodiscard]] FacadeResult removeItemAtIndexes(const TKIndexSet& indexes);
    // Removes the record at the index: its stored item stays in the file marked deleted for the cloud service.
    // With `cloudSync` an upload follows, and a download shortly after, also when nothing was removed. Success;
    // BadInput for an index without a record; NoNewItem when the save failed.
    [[nodiscard]] FacadeResult removeItemAtIndex(std::uint32_t index, bool cloudSync = true);
    // The record dictionary at the index: Success; BadInput (and an empty dictionary) for an index past the list.
    // A caller reading records one after another into one map of its own has the values replaced in place.
    // Published name ("propertiesof": properties of).
    [[nodiscard]] FacadeResult propertiesofItem(std::uint32_t index, QVariantMap* properties) const;
    // The record dictionaries at the indexes, in the set's order: Success; BadInput (and an empty list) for no set or
    // an index past the list.
    [[nodiscard]] FacadeResult objectsAtIndexes(const TKIndexSet* indexes, QVariantList* items) const;
    // The values of the records at the indexes (every record without a set), in order, each record's looked up one
    // key at a time as its dictionary holds them, with no dictionary made; under the facade's lock. Success; BadInput
    // (and no record visited) for an index past the list.
    class RecordValues {
    public:
        RecordValues(const RecordList& list, qsizetype index)
            : m_list(list)
            , m_index(index)
        {
        }
        // The value under the key; none for a key the dictionary does not have.
        std::optional<QVariant> operator()(const QString& key) const { return m_list.storedValue(m_index, key); }
        // The same for comparing, with no QVariant made (RecordList::storedText).
        RecordList::StoredText text(const RecordList::ValueKey& key, std::string& room) const
        {
            return m_list.storedText(m_index, key, room);
        }

    private:
        const RecordList& m_list;
        qsizetype m_index;
    };
    [[nodiscard]] FacadeResult visitRecordValues(
        const TKIndexSet* indexes, const std::function<void(const RecordValues& valueOf)>& visit) const;
    // Tests: how long after a removal with cloud synchronisation the download starts (1000 ms).
    static void setCloudDownloadDelayForTesting(int milliseconds);

    // --- Records from synchronised dictionaries (SyncRecords.cpp) ---
    // Records from the cloud service, exchange files and devices are matched by "RecordUniqueID" against the stored
    // normal records (local-only records never match), deleted ones included; a live record is preferred to a deleted
    // one with the same id, which a record deleted here and added again by a peer leaves in the file.
    static constexpr std::uint32_t kNoRecordIndex = 0xFFFFFFFFu;
    // The item index of the first record whose "RecordUniqueID" is the id; kNoRecordIndex when none is.
    std::uint32_t seacrchIndexFroRecordWithDuid(std::uint32_t recordID) const;
    // The time stamp the listed record with the id is stored with (what a synchronised copy is compared with); none
    // when the list holds no such record.
    std::optional<double> listedRecordTimestamp(std::uint32_t recordID) const;
    // Whether a stored record matches the dictionary's "RecordUniqueID" (false without one), or the id.
    bool doesRecordExist(const QVariantMap& record);
    bool doesRecordExistWithDUID(std::uint32_t recordID);
    // These neither save, nor upload, nor write to the event log or the recent lists: the caller saves once its
    // batch is done. A dictionary's "timestamp" and "isSyncedWithCloud" are stored as given (a time stamp that is not
    // finite as 0), its "isLocalOnly" is not followed, and it must carry its own "UID" (16 upper-case hexadecimal
    // digits): without one nothing is stored (BadInput). An "Attachment" asking to attach the file at "AttacmentPath"
    // is followed only for a file inside the temporary folder, where importers and synchronisation put deciphered
    // copies; any other path is left out (the record is stored without it). The two writers take the dictionary by
    // value: a caller done with it hands it over (std::move) and spares a copy of every record.
    //
    // Stores the dictionary as a new record at the end of the record list and carries out its "Attachment" (remove,
    // copy "DUPRecID"'s file, or attach). Success, or BadInput when nothing was stored.
    [[nodiscard]] FacadeResult addRecordWithDictionary(QVariantMap record);
    // Replaces the stored record with the dictionary's "RecordUniqueID": BadInput when none matches or the dictionary
    // has no id; OlderThanStored, changing nothing, when its "timestamp" is earlier than the stored one.
    // "hasAttachment" 1 without "Attachment" keeps the local attachment; 0 or absent removes it. A record deleted here
    // comes back as a new record (the answer is addRecordWithDictionary's); its deleted item stays deleted. Success
    // also when the record did not change; BadInput, changing nothing, for a value holding U+0000.
    [[nodiscard]] FacadeResult replaceRecordWithDictionary(QVariantMap record);
    // Removes the listed record with the dictionary's "RecordUniqueID" as removeRecordAtIndex does: BadInput when no
    // stored record matches or it is not in the record list (its stored item then gets the cloud-sync flag 0).
    [[nodiscard]] FacadeResult removeRecordWithDictionary(const QVariantMap& record);
    // The same for the cloud download's deletion, except that a deletion made before the last restore leaves a
    // record the restore brought back and that was not uploaded since (OlderThanStored): the person asked for the
    // backup's records, and the next upload sends the record again.
    [[nodiscard]] FacadeResult removeRecordDeletedOnCloud(const QVariantMap& record);
    // Removes the record at the index on behalf of the side that removed it: attachment file gone, item marked
    // deleted with the cloud-sync flag 0 and its time stamp kept (so the removal is not sent back), no event. Success,
    // or BadInput for an index without a record.
    [[nodiscard]] FacadeResult removeRecordAtIndex(std::uint32_t index);
    // Gives records the UIDs the cloud service assigned: "data" is a list of pairs of Base64 texts, the UID (16
    // upper-case hexadecimal digits) and the record id in decimal. A pair that is not that is skipped; a pair whose
    // id names no live record ends the walk. Not saved.
    void replaceRecordID(const QVariantMap& assigned);
    // Removes every record as removeItemAtIndexes does: one save and one upload.
    void removeAllRecordsFromDB();
    // Removes every record without a trace: no deletion kept in the file (deleted items are left out of it), nothing
    // flagged for upload, no event; for an account whose cloud data replaces the local records. Success, or
    // NoNewItem when the file could not be saved (the records are then as they were).
    [[nodiscard]] FacadeResult removeAllRecordsOutright();
    // As removeItemAtIndex with cloud synchronisation, but stamped now, without saving, and the download asked for at
    // once.
    [[nodiscard]] FacadeResult removeItemAtIndexFromDatabase(std::uint32_t index);

    // --- Whole-database snapshots for file and device synchronisation (DatabaseSync.cpp,
    // DatabaseSyncNumbering.cpp) ---
    // The merge engine takes a snapshot of each side, merges them and writes the result back into one side. A
    // snapshot ("sync content") holds "Categories", "Types" and "Records" (the dictionaries of the lists, in their
    // order) and "ViewdDetails" (one {"RecordUniqueID", "visited_date", "added_date"} per id of the recently added
    // list). It holds copies: changing it changes nothing here, and a later change here leaves it as it was.
    //
    // The snapshot; with kLeaveOutUnfiled the last category and type (the Unfiled ones, always last) are left out.
    // Records kept on this computer only (FLAGS 0x10) are never in it. During a handheld synchronisation a record's
    // "CustomFields" that only repeat its type's are left out of its copy.
    static constexpr int kLeaveOutUnfiled = 1;
    QVariantMap databaseContentdCopy(int flag);
    // The same without the records whose ids are in `leftOut`.
    QVariantMap databaseContentdCopy(int flag, const QSet<std::uint32_t>& leftOut);
    // The records a file session with `other` may leave out of both snapshots and the merge, because the merge would
    // leave every value of them as it is and decide only their flags: each the only record with its id in each file
    // (deleted and local-only ones counted), live and not local-only in both, without an attachment, of a type with
    // the same fields in both files, and read alike on both sides but for the flags
    // (RecordList::readAlikeBesidesFlags). By id, with each file's "FLAGS" and cloud mark of it. None during a
    // handheld synchronisation or when either file cannot be read. `other` must be a private instance no other
    // thread uses: its lock is taken inside this one's.
    struct RecordFlagsInBoth {
        std::uint8_t own = 0;
        std::uint16_t ownCloudSync = 0;
        std::uint8_t other = 0;
        std::uint16_t otherCloudSync = 0;
    };
    QHash<std::uint32_t, RecordFlagsInBoth> recordsAlikeBesidesFlagsIn(TessarinDataBaseWrapper& other);
    // The ids of those with the same flags in both files and marked for the cloud (as a write leaves it): the merge
    // leaves them as they are on both sides.
    QSet<std::uint32_t> recordsAlikeIn(TessarinDataBaseWrapper& other);
    // A private instance on another database file, owned by the caller: empty lists, no users of its own (it asks the
    // preference file for the current user), the file opened as a start opens the user's (openDatabaseFileCleaned)
    // and its lists filled unless it is protected. A protected file is opened with decryptWrapperWithPassword, or
    // with copyContextFrom and reloadData when it shares this process's password. Its attachment folder is the one
    // beside its file.
    // A private instance announces nothing to other processes: its file is not the current user's.
    static std::unique_ptr<TessarinDataBaseWrapper> initWithFilePath(const QString& path);
    // Whether the open file was loaded and, when protected, unlocked (SyncSupport.cpp).
    bool isOpenDatabaseReadable() const;
    // Every record the open database holds (SyncSupport.cpp): a copy of the record list (local-only records
    // included), then each deleted record in table order as a record dictionary. A deleted record whose id the list
    // holds already takes that entry's place only when its "timestamp" is strictly later; otherwise it is left out.
    QVariantList readAllIncludingDelRecordsFromDB();
    // The same records in the same order, each only as its "RecordUniqueID", "timestamp" and "FLAGS": no dictionary
    // is built for a listed record.
    struct RecordStamp {
        QVariant id;
        double timestamp = 0;
        quint32 flags = 0;
    };
    QList<RecordStamp> readAllIncludingDelRecordStamps();
    // The first dictionary of the list whose "RecordUniqueID" has the id's integer value; none when no entry has.
    static std::optional<QVariantMap> getRecordForRemoteRecordID(const QVariant& id, const QVariantList& list);
    // Replaces this database's records by the snapshot's and replaces or adds its categories and types, stores its
    // viewed details and saves; during a handheld synchronisation the deleted items are purged. With a null location
    // the lists are read again (the merge engine passes the file's path for a private instance it reloads itself).
    // Success; NoNewItem when a record could not be stored or the file not saved: nothing is saved then, the file
    // stays as it was and the lists are read from it again.
    [[nodiscard]] FacadeResult writeNewDatabase(const QVariantMap& content, const QString& dbLocation);
    // The same keeping the stored records whose ids are keys of `kept`, although the snapshot lacks them, each with
    // the "FLAGS" given as storing the record with those flags would leave it: with them, marked edited and for the
    // cloud, unless its cloud mark is set and it holds them already (alone or marked edited).
    [[nodiscard]] FacadeResult writeNewDatabase(
        const QVariantMap& content, const QString& dbLocation, const QHash<std::uint32_t, std::uint8_t>& kept);
    // The steps of that. Categories and types go through findAndReplaceCategory / findAndReplaceType (always
    // Success). Records are matched by "RecordUniqueID" (a live stored record first); one written over a deleted item
    // is live unless its "FLAGS" has 0x02; an "Attachment" copies the attachment file ("DUPRecID", else the record's
    // id) to the stored record's file. NoNewItem as soon as a record is not stored (the rest are not tried).
    [[nodiscard]] FacadeResult storeCatagoriesToDB(const QVariantList& categories);
    [[nodiscard]] FacadeResult storeTypesToDB(const QVariantList& types);
    [[nodiscard]] FacadeResult storeRecordsToDB(const QVariantList& records);
    // Makes the recently added list the entries' ids with their "added_date" (seconds since 1970) and saves the
    // smart lists.
    void storeViewdDetails(const QVariantList& details);
    // Leaves the deleted items out of the file and loads it again; false when the file could not be saved (the file
    // stays as it was and is what is loaded).
    bool purgeDBRecords();
    // Whether the database file at the path has the open database's password check value (a file without a password
    // matches only an open database without one).
    bool containsSamePasswordAs(const QString& path);
    // A copy of the open database's key schedule when it is protected and unlocked; none otherwise.
    std::optional<KeyScheduleCopy> getBFContext() const;
    // Gives this database the other's key schedule (read under the other's lock, set under this one's, never both);
    // a file just opened then has its attachment folder tidied, as after its password.
    void copyContextFrom(const TessarinDataBaseWrapper& other);
    // Renumber the built-in categories and types (HandheldNumbering.h): this facade's lists from desktop to handheld
    // UIDs (nothing stored), and a snapshot in place from handheld to desktop UIDs (answered as well).
    void convertCategoriesAndTypeUID();
    QVariantMap convertCategoriesAndTypeUIDFromBBtoIphone(QVariantMap& content);
    // Replaces the file object by one loaded from the path (the previous one is saved and closed; the lists stay):
    // Success, or NoNewItem when it could not be loaded.
    [[nodiscard]] FacadeResult loadNewDB(const QString& path);
    // Closes the file object (saving it) and deletes the file at the path.
    void cleanOldDB(const QString& path);
    bool isDBEncrypted() const;

    // --- Attachments (Attachments.cpp) ---
    // A record may carry one attached file, kept enciphered under a pass key of its own in the current user's
    // attachment folder ("Files" beside the database file, AttachmentFiles.h); the file's name and the pass key are
    // strings of the stored record, and the record list shows them under "Attachment". Records are named by item
    // index. Nothing here saves the database file: the callers do. A change of attachment is all-or-nothing across
    // that save (AttachmentCommits.cpp): a new file waits under a name of its own until the save has stored the
    // record naming it, and a removed attachment's file goes only after that save, so a crash at any moment leaves
    // each record with its old attachment or its new one, whole. Copies and deletions never follow a link nor leave
    // their folder.
    //
    // Whether the record at the index names an attached file; false for an index past the list.
    bool itemHasAttachment(std::uint32_t index) const;
    // Whether the list's entry of any of the records has "Attachment"; every record for no set. Indexes past the
    // list are passed over. (Published name: "Atachement" is "attachment".)
    bool anyRecordHasAtachementinIndexes(const TKIndexSet* indexes) const;
    // The attached file's name and the pass key of the record at the index; a null text when empty or no record.
    // (Published name: "Paass" is "pass".)
    QString attachmentName(std::uint32_t index) const;
    QString attachmentPaassKey(std::uint32_t index) const;
    // Attaches the plain file at the path to the record, in place of any attachment it has: the file is enciphered
    // under a new pass key (an empty file gives the one-byte placeholder " "), its name and the key become the
    // record's strings, the list's entry gets "Attachment" and "Field 10" the time of the change. False, changing
    // nothing, when the source cannot be read, no pass key could be made or the file could not be written.
    bool addAttachment(const QString& path, std::uint32_t index);
    // Empties the record's attachment strings (after setting "Field 10" to now, when it had an attachment), marks it
    // "attachment removed" (also when it had none) and drops the list's "Attachment"; its file goes once the change
    // is saved. False for an index past the list.
    bool removeAttachment(std::uint32_t index);
    // Installs a downloaded enciphered attachment ("downLoadedAttachmentPath", with "AttacmentName" and "Passkey") on
    // the record with the dictionary's "RecordUniqueID", or without one at its "recordIndex". False, changing nothing,
    // when there is no such record or the downloaded file cannot be read or placed. The caller deletes its file.
    bool addAttachmentDataFromDictionary(const QVariantMap& download);
    // Installs many downloaded files as addAttachmentDataFromDictionary installs each, but takes the files: each is
    // moved under its waiting name (copied where it cannot be moved), and all are flushed to disk, their folder once,
    // before any record names its file. Answers how many were installed; the caller deletes what is left of its files.
    int addAttachmentDataFromDictionaries(const QList<QVariantMap>& downloads);
    // Writes the record's attached file, deciphered, to the destination, whole and readable by its owner alone: the
    // bytes attached when the pass key tells the fill of the last block (AttachmentLength), else with that zero fill.
    // False, writing nothing, when the record has no attachment, no pass key or no file, the file is not whole blocks
    // (cut short), or the destination could not be written.
    bool downloadAttachmentof(std::uint32_t index, const QString& destination);
    // For a file synchronisation, which rewrites the records wholesale: the record's attachment file follows the
    // record the next save stores. Take: the enciphered file at `source` is copied in now under a waiting name bound to
    // the record and the key (which may be empty), and takes the record's file name once a save stores the record
    // naming that key (or at the next start after a crash); a save storing another key drops it. False, changing
    // nothing, when the source cannot be read or the copy cannot be written. Drop: the record's file goes after the
    // next save unless that save stores the record with an attachment.
    bool takeAttachmentFileAtNextSave(std::uint32_t recordNumber, const QString& passkey, const QString& source);
    void dropAttachmentFileAtNextSave(std::uint32_t recordNumber);
    // A new pass key: 20 characters from a-z, A-Z and 0-9; none when the random source failed.
    static std::optional<QString> getRandomPassKey();
    // Tests: the random source of the pass keys (none: the system's).
    static void setPassKeySourceForTesting(std::function<bool(std::uint32_t&)> source);
    // The attachment file of the record at the index (null past the list), or of the record with the id text (the
    // hexadecimal "RecordUniqueID"; null for a text that is not one safe file name).
    QString completePathToAttachment(std::uint32_t index);
    QString completePathToAttachmentsWithRecordUID(const QString& id);
    // The current user's attachment folder, created when missing; null without a current user.
    QString pathToAttachment();
    // "Files" beside the file this object has open, not created; null when none is open.
    QString dbSyncAttachmentFolderPath() const;
    // Copies the enciphered files into "Files" inside the folder, each under its record's file name: the file of
    // every listed record that has an attachment (every record for no set), as it holds it now.
    void copyAttachmentsForRecords(const TKIndexSet* indexes, const QString& folder);
    // Deletes the current user's attachment folder with everything in it.
    void deleteAllAttachments();
    // Deletes everything inside the folder, which stays; false at the first entry that cannot be deleted.
    static bool deleteDirectoryContents(const QString& folder);
    // Brings the attachment folder in line with the saved records: a waiting new file whose record was saved naming
    // its key takes the record's file name, then every entry that is not the file of a record with an attachment
    // goes (links themselves, never what they point to); in a private instance's folder, which other database files
    // may share, only waiting files go. Nothing while changes wait to be saved, or when the folder is not the one
    // beside the open file. Runs when a database file is opened.
    void cleanupAttachmentFolder();
    // Always true. (Published name: "Attacment" is "attachment".)
    static bool isAttacmentNeedSaving() { return true; }

    // --- Custom icons (CustomIcons.cpp) ---
    // Icon numbers below 10001 name built-in pictures (resources ":/icons/Icon<n>.png"); from 10001 on they name
    // pictures the user added, 48 by 48 PNG files "<n>.png" in the current user's "Icons" folder beside the database.
    // Images are taken only up to 8192 pixels a side, read before they are decoded. A new icon is announced by the
    // notification "ExternalIconCreated" (NotificationCenter) with its number.
    static constexpr int kFirstCustomIcon = 10001;
    // Adds each image file that can be read as a custom icon under the lowest free number, and hands each to the
    // cloud client for upload.
    void addCustomIconsFromImages(const QStringList& paths);
    // Installs image data (from the cloud service, so not uploaded again) as the custom icon with the number (an
    // integer, or a text holding one, of at least 10001). False, writing nothing, for any other number, a number
    // whose file exists, data that is no image or too large, or a failed write.
    bool addCustomIconsFromImage(const QByteArray& data, const QVariant& iconID);
    // The icon with the number, shown at 48 by 48; a custom number without its file shows built-in icon 24.
    QImage getImageFromIconIndex(int number);
    // The icon for list rows: built-in numbers below 328 shown at 24 by 24, those up to 999 as they are; from 1000
    // on as getImageFromIconIndex finds it, at its own size.
    QImage getSmallImageFromIconIndex(int number);
    // Every custom icon of the Icons folder, each entered in the image registry under "Icon<file name>"; with names,
    // also those names, one per icon in the same order.
    QList<QImage> getExternalIcons(QStringList* names = nullptr);
    // The custom icon with the number, shown at 48 by 48; none when it has no readable file.
    std::optional<QImage> getCustomIcon(int number);
    // The current (default) user's Icons folder beside the database; empty without a current user.
    QString iconsFolder();
    // The same folder (not created), and "CloudSyncIcons" beside it: icons waiting there are uploaded by the next
    // cloud synchronisation. Empty without a current user.
    QString pathToCustomIconFolder();
    QString pathToCustomCloudSyncIconFolder();
    // Whether the bytes hold an image the custom icons take: readable, at most 8192 pixels a side (read from its
    // header before anything is decoded).
    static bool isAcceptableIconImage(const QByteArray& data);
    // A copy of the image of the same pixel size, drawn anew.
    static QImage imageFromCGImageRef(const QImage& image);

    // --- Record queries, search and sort (Queries.cpp) ---
    // Queries answer item indexes. A null or empty UID means any category or type; an empty search text matches
    // every record, otherwise one text of the record must hold every word of it (letter case ignored). While
    // isLocalOnlySelected is set, the main queries take only local-only records. Each answers Success unless said.
    //
    // Records of the category and type, in list order; local-only rule.
    [[nodiscard]] FacadeResult itemsOfCategory(const QString& categoryUID, const QString& typeUID,
        const QString& searchString, TKIndexSet* itemsIndexes) const;
    // The number of records of each type ("TypeUID") among those itemsOfCategory finds for any category and type,
    // counted in one pass; types without such records are absent.
    QHash<QString, int> itemCountsByType(const QString& searchString) const;
    // The counts of the main window's filter pop-ups in one pass over the records the search text matches: the
    // chosen type (empty: any) in each category, under the local-only rule, and the favourites among them; each type
    // in the chosen category (empty: any) under the local-only rule or, with favouritesOnly, each type among the
    // favourites of any category without that rule.
    RecordFilterCounts filterCounts(
        const QString& categoryUID, const QString& typeUID, bool favouritesOnly, const QString& searchString) const;
    // How many of the items are local-only records; looks at those items only.
    int localOnlyCount(const TKIndexSet& items) const;
    // How many queries have walked the whole record list so far, for tests and benchmarks.
    std::uint64_t recordListPasses() const;
    // How many record dictionaries the record list has handed out so far, for tests and benchmarks.
    std::uint64_t recordDictionariesBuilt() const;
    // How many sort entries the record list's queries have sorted so far, for tests and benchmarks.
    std::uint64_t recordSortEntriesSorted() const;
    // How many records a search text has been looked for in so far, for tests and benchmarks.
    std::uint64_t recordsSearched() const;
    // How many times the record list has read a record's value one at a time or entered a record into its index of
    // ids so far, for tests.
    std::uint64_t recordsReadOneByOne() const;
    // Records of the category of any type, in list order; no local-only rule.
    [[nodiscard]] FacadeResult itemsOfCategorySearchString(
        const QString& categoryUID, const QString& searchString, TKIndexSet* itemsIndexes) const;
    // Favourite records of the type, in list order; no local-only rule.
    [[nodiscard]] FacadeResult favoriteItemsType(
        const QString& typeUID, const QString& searchString, TKIndexSet* itemsIndexes) const;
    // Records of the category and type sorted by the column (RecordSortColumns), ties by "Field 1" ignoring case;
    // local-only rule. The date columns (12, 15, 16) list the newest first when asked for ascending order.
    [[nodiscard]] FacadeResult itemsOfCategory(const QString& categoryUID, const QString& typeUID,
        const QString& searchString, int column, bool ascending, TKIndexSet* itemsIndexes);
    // The same for favourite records, in the order asked for in every column.
    [[nodiscard]] FacadeResult favoriteItemsOfCategory(const QString& categoryUID, const QString& typeUID,
        const QString& searchString, int column, bool ascending, TKIndexSet* itemsIndexes);
    // Appends the sort entry {"SortString", "ItemIndex", "SecondarySorting"} of the record at the index, unless
    // the local-only rule leaves it out (or there is no such record).
    void addSearchItemWithIndex(std::int32_t index, QVariantList& entries, int column);
    // The order of two sort entries: < 0, 0 or > 0.
    static int sortItemArray(const QVariantMap& a, const QVariantMap& b);
    // Records of the type (none: BadInput and an empty set).
    [[nodiscard]] FacadeResult itemsOfType(const QString& typeUID, TKIndexSet* itemsIndexes) const;
    // As itemsOfCategorySearchString, for records whose "RecordUniqueID" (decimal text) is one of the ids, and
    // with the flag only favourites.
    [[nodiscard]] FacadeResult itemsOfCategorySearchStringInUIDs(const QString& categoryUID,
        const QString& searchString, const QStringList& recordIDs, TKIndexSet* itemsIndexes,
        bool onlyFavoriteRecords = false) const;

    // --- Smart lists (SmartLists.cpp) ---
    // Four lists about the current user's records: the most viewed (item indexes, at most 10, rebuilt from the view
    // counters when the records are read) and the recently viewed, modified and added ones (record id text ->
    // date), kept in the user's smart-list file and loaded from it on first use. The recently viewed list keeps the
    // latest views of kRecentlyViewedCapacity records.

    // The record's "RecordViewedCounter"; 0 for an index past the list.
    int getViewCountofRecord(std::uint32_t index) const;
    // Counts one view of the record (the 16-bit counter wraps); written with the next save.
    void incrementViewCountofRecord(std::uint32_t index);
    // Optionally counts a view, then lets the record into the most-viewed list when its count earns it a place.
    void addMostViewedRecord(std::int32_t index, bool increment);
    // The most viewed of the records that the sorted query with column 3 answers, highest count first, then the
    // query's other records; reversed when not ascending. The favourite form takes favourite records only.
    // Published names ("Indecies": indices).
    QList<std::uint32_t> mostViewedAllRecordsIndeciesFor(
        const QString& searchString, const QString& categoryUID, const QString& typeUID, bool ascending);
    QList<std::uint32_t> mostViewedFavoriteRecordsIndeciesFor(
        const QString& searchString, const QString& categoryUID, const QString& typeUID, bool ascending);
    // The same with no filter and ascending.
    QList<std::uint32_t> mostViewedAllRecordsIndecies();
    // Id texts of the most-viewed records; then (the second) those of every other record, in list order.
    QStringList mostViewedRecordsUIDs() const;
    QStringList mostViewedAllRecordsUIDs() const;
    // The ids of the recent lists, loading them first when needed; none when there is still no list.
    std::optional<QStringList> recentlyViewedTypes();
    std::optional<QStringList> recentlyModifiedTypes();
    std::optional<QStringList> recentlyAddedTypes();
    // Enter the record (id text) with the current time and save the lists. Views keep the latest
    // kRecentlyViewedCapacity records; additions are all kept.
    void addRecentlyViewedRecord(const QString& recordID);
    void addRecentlyAddedRecord(const QString& recordID);
    // Stores the lists in the current user's entry and in the smart-list file. Success; NoSuchUser when the user has no
    // entry; BadInput when the file could not be written.
    [[nodiscard]] FacadeResult saveSmartTypes();
    // Writes the lists that are loaded to the user's smart-list file; false when it could not be written.
    // Published name ("Separte": separate).
    bool saveSeparteSmartDetailsForUser(const QString& user);
    // The user's smart-list file; none when it cannot be read.
    std::optional<QVariantMap> getStoredSmartTypesForUserName(const QString& user) const;
    // One list of the user's smart-list file: code Success, or NoSuchUser (and none) when the file cannot be read.
    // Published names here and below ("Recordes": records).
    std::optional<QVariantMap> recentlyViewedRecordesforUser(const QString& user, FacadeResult* returnCode) const;
    std::optional<QVariantMap> recentlyModifiedRecordesforUser(const QString& user, FacadeResult* returnCode) const;
    std::optional<QVariantMap> recentlyAddedRecordesforUser(const QString& user, FacadeResult* returnCode) const;
    // Store one list in the user's entry and save the preferences: Success, or NoSuchUser for a user without an entry.
    [[nodiscard]] FacadeResult setrecentlyViewedRecordes(const QVariantMap& list, const QString& user);
    [[nodiscard]] FacadeResult setrecentlyModifiedRecordes(const QVariantMap& list, const QString& user);
    [[nodiscard]] FacadeResult setrecentlyAddedRecordes(const QVariantMap& list, const QString& user);

private:
    static constexpr qsizetype kRecentlyViewedCapacity = 50;
    // Loads or creates the preference dictionary and the user list (the initialiser runs it first); releases them.
    void User_Preference_Management_Init();
    void User_Preference_Management_Dealloc();
    // Case-insensitive order of user names; true when a comes before b.
    static bool sortUsersArray(const QString& a, const QString& b);
    // Each fills its list from the file object; records are appended after the last one listed (every one when the
    // record list is empty).
    void readAllCategoriesFromDB();
    void readAllTypesFromDB();
    void readAllRecordsFromDB();
    // A changed record (id text), entered only into a recently modified list loaded from the file (none is started
    // here); the lists are saved.
    void addRecentlyModifiedRecord(const QString& recordID);
    // Forgets the record at the index before it leaves the record list, and saves the lists.
    void removeRecordFromSmartTypes(std::int32_t index);
    // The hint of a stored dictionary under the answer (unreadable text for a wrong one).
    static QString decryptPasswordHintFromDict(const QVariantMap& stored, const QString& answer);
    // Gives the record (a new one) a copy of the enciphered file of the record whose "RecordUniqueID" is the info's
    // "DUPRecID", under the same pass key, with the info's name and key. False, changing nothing, when the copy
    // failed or there is no such record at the index.
    bool dupAttachmentFromDict(const QVariantMap& info, std::uint32_t index);
    // A new pass key for a plain file of `length` bytes: as getRandomPassKey, and telling the zero fill of the file's
    // last block (AttachmentLength), so the file comes back at its length.
    static std::optional<QString> passKeyForFileOfLength(std::uint64_t length);
    // Sets every stored item's cloud-sync flag and saves the file (failures are logged for the caller).
    void markEveryItemForCloudSync(const QString& caller);
    friend struct TessarinDataBaseWrapperTestAccess;
    struct RecordReadContext;

    // Holds the facade's lock, counted as held by this thread, so that hooks fired meanwhile run only once this
    // thread's outermost guard has released it (DeferredHookCalls). Every holder of m_lock goes through one.
    class Guard {
    public:
        enum class Window { Wait, Ignore };
        // With Window::Wait, while the database file is closed for a synchronisation, a caller on another thread
        // waits until it is open again.
        Guard(const TessarinDataBaseWrapper& facade, Window window)
            : m_lock(facade.m_lock)
        {
            // A caller on another thread cannot hold the lock already: the window opens only under the lock.
            while (
                window == Window::Wait && facade.m_windowOwner && *facade.m_windowOwner != std::this_thread::get_id())
                facade.m_windowReopened.wait(m_lock);
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        // Declared first: the lock is released before the count ends and the queued hooks run.
        DeferredHookCalls::HeldFacadeLock m_held;
        std::unique_lock<std::recursive_mutex> m_lock;
    };
    // Takes the lock; while the database file is closed for a synchronisation, callers on other threads wait until
    // it is open again.
    [[nodiscard]] Guard lockFacade() const { return Guard(*this, Guard::Window::Wait); }
    static TKUserDefaults& store();

    // --- The open database (Opening.cpp) ---
    // Whether the open file was loaded and, when protected, its key is held.
    bool isReadable() const;
    // The file object when items may be stored, replaced or removed in it: only a readable file. A locked file's
    // key is not held, so a new body would reach it unenciphered. Every writer of items asks here first.
    CTessarinDatabase* writableDatabase() const;
    // withOpenDatabase: runs `work` under the lock on the readable file object; whether it ran.
    bool runOnOpenDatabase(const std::function<void(CTessarinDatabase&)>& work);
    // Categories (with Unfiled), types (with Unfiled), then records.
    void readAllLists();
    // reloadData after items were only appended to the file (appendToOpenDatabase): the records listed keep their
    // entries and only those after them are read, which answers as reloadData would. Falls back to reloadData when
    // the listed records no longer lead the file's table unchanged or one is held as the dictionary it was handed as.
    void reloadDataAfterAppending();
    // Whether the listed records are the first live records of the table, at their positions with their numbers,
    // none held as a dictionary: then reading the records after them gives what a full read would.
    bool listedRecordsLeadTable() const;
    // Saves and destroys the file object, and ends a closed window.
    void closeDatabaseObject();
    void endClosedWindow();
    // Saves the open file; whether the file on disk holds every change afterwards. Failures are logged for the step.
    bool saveOpenFile(const char* step);

    // --- The closed window (Unlock.cpp) ---
    // Saves and releases the open file and opens the window for this thread: Success, or NoNewItem when the save
    // failed. `closed` tells whether a file was open to be closed.
    [[nodiscard]] FacadeResult closeOpenFile(bool* closed);
    // Ends the window, from whichever thread, and reloads the released file.
    [[nodiscard]] FacadeResult reopenClosedFile(const std::optional<QString>& password);

    // --- The open database while its folder moves (Locations.cpp) ---
    struct MovingDatabase;
    // When the open file lies in one of the folders: saves it and lets it go, keeping its path and key in `moving`.
    // False, changing nothing, when it could not be saved or is closed for a synchronisation.
    bool letGoOfDatabaseIn(const QStringList& folders, MovingDatabase& moving);
    // Opens the let-go database again in `folder`, the place the folder that held it has now (the old one when
    // nothing moved), with the key it had, and fills the lists again. Nothing when no database was let go.
    void reopenMovedDatabase(const MovingDatabase& moving, const QString& folder);
    // The record list's entry for a stored record, with its attachment info when asked for, its texts put in
    // `textRoom`. Changes nothing once the record has its number, so several threads may read entries at once, each
    // with its own context and room.
    RecordList::Entry readRecordEntry(
        DBRecord* item, RecordReadContext& context, bool withAttachment, SecretArena& textRoom);
    // The context records stored from dictionaries are read back with, kept while the category and type lists, the
    // open file and the list's names stay as they were. Only with an open database.
    RecordReadContext& listReadContext();
    enum class ListPlacement { Insert, Replace };
    // Puts a record just stored from the dictionary at item index k (inserted, or in place of the entry there): read
    // back from the item and kept compact, as loading keeps records, when that answers every read as the
    // dictionary does; else the dictionary.
    void listStoredRecord(qsizetype index, DBRecord* item, const QVariantMap& dictionary, ListPlacement placement);
    // The type a record is written against (propertiesForType) with its field mask, looked up once per type UID
    // while the type list stays as it is: records written one after another share a few types. None for a UID no
    // type has.
    struct WritingType {
        QVariantMap dictionary;
        std::uint16_t mask = 0;
    };
    const WritingType* writingTypeFor(const QString& uid);
    // The types a write-back stores are the ones its records are written with, before the list is read again: a
    // record of a type new to this file keeps the type's mask instead of none.
    void writeWithTypes(const QVariantList& types);
    // Removes item index k from the record list and its table position with it.
    void removeRecordEntry(qsizetype index);
    // The stored record of item index k; none when there is no such record.
    DBRecord* storedRecordAtIndex(qsizetype index) const;
    // The most-viewed list takes the record when its view count earns it a place.
    void offerMostViewedRecord(qsizetype index);

    // --- Stored items as dictionaries, and the item writers (Dictionaries.cpp, TypeCategoryStoredItems.cpp,
    // Records.cpp). The items point into the open file's image: they never leave the facade, and are valid only
    // under the lock until the database changes.
    // The record dictionary of a stored record of the open database (empty while the database is locked). A record
    // number of 0 is replaced by a new one, which the next save writes (the stored item is then a changed copy in
    // the same table position). The item must come from the open file object.
    QVariantMap readRecord(DBRecord* item);
    QVariantMap readRecord(DBRecord* item, RecordReadContext& context);
    // Append the dictionary of a stored type / category to the type / category list.
    void readTypeRecord(DBRecord* item);
    void readCatgoryrecord(DBRecord* item);
    // Fills the dictionary with the keys of a type item of an older database file.
    void createDictFromTypeRecord(DBRecord* item, QVariantMap& dictionary);
    // The two passes of the import over one older item (host order after the first), and their steps. The item
    // lies in memory the import checked: its body length is cut to what lies in the image.
    void createCatgoryandTypeFromOldRecord(DBRecord* item);
    void createRecorFromOldRecord(DBRecord* item);
    void crateDictFromOldCategoryRecord(DBRecord* item, QVariantMap& dictionary);
    // Stores the category of the working dictionary and lists it: 0, or 7 when it could not be stored.
    int createRecordFromOldRec(const QVariantMap& dictionary);
    // Writes the carried values of the working dictionary into the stored item.
    static void addPropertiesOfOldRec(DBRecord* stored, const QVariantMap& dictionary);
    // Builds the record dictionary of the older record and stores it; the stored item, or none.
    DBRecord* createDictFromOldDBRecord(DBRecord* item, QVariantMap& dictionary);
    // Stores the record dictionary as a new item, in place of `oldRecord` or appended when that is none, and
    // writes the ids it generates ("UID", "RecordUniqueID", "PalmUID", "RecordViewedCounter") into the dictionary.
    // A "UID" that is not 16 hexadecimal digits is replaced by a new one, as a missing one is.
    // Answers the stored item, or none when nothing was stored (the database is locked or could not be loaded, no
    // memory, the old item is not in the table, the item would not change, or a new record holds no text at all).
    //
    // What the writer takes from where: the editors' records are stamped by the dictionary or now, flagged for upload,
    // may become local-only and get a UID when they lack one; records from peers carry their own.
    struct RecordWriting {
        // Over a stored record: time stamp and cloud-sync flag from the dictionary (0 when absent); a new record
        // keeps a given "isSyncedWithCloud" as it is. A time stamp that is not finite is stored as 0.
        bool stateFromDictionary = false;
        bool followLocalOnly = true;
        // Without it, a dictionary without a storable "UID" stores nothing.
        bool makeUID = true;
        // The attachment strings come from the dictionary's "Attachment" only over a stored record that has an
        // attachment; else they stay empty for the caller to install.
        bool attachmentOnlyOverAttachment = false;
        // A record written over a deleted item without "FLAGS" of its own is live again.
        bool reviveDeleted = false;

        static RecordWriting editor() { return {}; }
        static RecordWriting synchronised()
        {
            return {.stateFromDictionary = true,
                .followLocalOnly = false,
                .makeUID = false,
                .attachmentOnlyOverAttachment = true};
        }
        // The merge engine's write-back: as the editors, but a merged record over a deleted item comes back.
        static RecordWriting writeBack() { return {.reviveDeleted = true}; }
    };
    // Why the writer stored nothing: the item would not change (no fault), the texts would not fit in one item, a
    // text held U+0000 (it would be cut there), or anything else it refused.
    enum class WriteRefusal { None, Unchanged, TooLarge, ZeroCharacter, Refused };
    // `oldInClear`, when given, is `oldRecord` read through ReadableBody by the caller: the writer's questions about
    // the old record read that copy instead of deciphering it again.
    DBRecord* createNewDBRecord(QVariantMap& record, DBRecord* oldRecord,
        const RecordWriting& writing = RecordWriting::editor(), WriteRefusal* refusal = nullptr,
        const ReadableBody* oldInClear = nullptr);
    // The writer's step that asks whether the dictionary's "Attachment" strings are written (see RecordWriting).
    bool takesAttachment(const QVariantMap& record, const DBRecord* oldRecord, const RecordWriting& writing,
        const ReadableBody* oldInClear) const;
    // What a caller answers for a refusal: Success for an unchanged record, TooLarge, else BadInput.
    static FacadeResult refusalResult(WriteRefusal refusal);
    // The writer of records from peers; logs the record's UID (nothing of its values).
    DBRecord* createNewDBRecordFromDictionary(QVariantMap& record, DBRecord* oldRecord,
        const ReadableBody* oldInClear = nullptr, WriteRefusal* refusal = nullptr);
    // The same as a new record, and in place of a stored one (none when `oldRecord` is none).
    DBRecord* createNewRecord(QVariantMap& record);
    DBRecord* replaceRecord(DBRecord* oldRecord, QVariantMap& record);
    // The stored items alone: these neither change the lists nor save.
    // A new category item under the UID (a new one for a null text); none when it could not be stored or the UID
    // is no item UID text.
    DBRecord* createNewCategory(const QString& name, const QString& uid);
    // A new type item from the dictionary, keeping its "UID" when `keepUID` is set, else under a new UID. A label
    // that is empty is stored as the generic "Field n", a missing one as the empty text. None as above.
    DBRecord* createNewTypeFromDict(const QVariantMap& type, bool keepUID);
    // Marks the stored item deleted; nothing else.
    void deleteRecordFromDB(DBRecord* item);
    // A record stored with the number 0 gets a new one in a changed copy (answered), which the next save writes.
    DBRecord* giveRecordNumber(DBRecord* item);

    // --- Types and categories (TypeCategoryStoredItems.cpp, TypeCategoryFullLists.cpp) ---
    // Replace the stored category / type with the UID by the dictionary, as the options say.
    [[nodiscard]] FacadeResult replaceStoredCategory(
        const QVariantMap& category, const QString& uid, const StoredTypeItems::Replacement& options);
    // The type's records are changed when its icon, mask or labels changed; `recordsChanged` then asks the caller to
    // read them again once the type list holds the new entry.
    [[nodiscard]] FacadeResult replaceStoredType(
        const QVariantMap& type, const QString& uid, const StoredTypeItems::Replacement& options, bool* recordsChanged);
    // Moves the records of the category or type (by kind) to Unfiled and marks its item deleted. The editors reach
    // the live item and stamp it now with the cloud-sync flag 1; a removal from synchronisation (`syncedTimestamp`)
    // reaches deleted items too and leaves the flag 0 and that time stamp.
    [[nodiscard]] FacadeResult removeStoredEntry(
        const QString& uid, std::uint8_t kind, std::optional<double> syncedTimestamp = std::nullopt);
    // One item flagged for upload as readAllNonSync… reads it.
    QVariantMap readNonSyncedCatgoryrecord(DBRecord* item);
    QVariantMap readNonSyncedTypeRecord(DBRecord* item);
    QVariantMap readNonSyncedRecord(DBRecord* item, RecordReadContext& context);
    // The dictionary of a stored category / type as the list readers build it; the lists stay as they are.
    QVariantMap storedCategoryDictionary(DBRecord* item);
    QVariantMap storedTypeDictionary(DBRecord* item);
    // The first stored category or type item (deleted ones too) whose UID text or name is `value`, as
    // dbCategoriesFromDB / dbTypesFromDB list it; only that item's dictionary is built.
    std::optional<QVariantMap> firstStoredHolder(std::uint8_t kind, const QString& key, const QString& value);
    // UID texts of the items of the kind whose attribute flags share a bit with the mask, in table order.
    QStringList flaggedItemUIDs(std::uint8_t kind, std::uint8_t flagMask) const;
    // Gives the records whose `uidKey` is the UID the new name under `nameKey`.
    void showNewNameInRecords(const QString& uidKey, const QString& nameKey, const QString& uid, const QString& name);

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
    // to the new one's, into the expanded new location when one is given (else within the entry's). A folder that is
    // missing, refused or whose new name is taken stays where it is.
    void moveUserFolders(const QVariantMap& entry, const QString& oldName, const QString& newName, bool withBackups,
        const QString& newLocation = QString());
    // The same for a device user at the index, taking the open database along when it lies in the folders being
    // moved (saved and let go first, opened again at its new place). False, moving nothing, when it cannot be let go.
    bool moveDeviceUserFolders(qsizetype index, const QString& newName, const QString& newLocation);
    // Creates the new device user's database folder below the location and appends the entry: Added, or Refused
    // when the folder name may not be used.
    [[nodiscard]] DeviceUserResult addDeviceUserEntry(const QVariantMap& entry, const QString& expandedLocation);
    // Gives the device user at the index the new name (and, when given, the new stored location), its folders moving
    // along; Unchanged when the name is the same or the folders could not move.
    [[nodiscard]] DeviceUserResult renameDeviceUser(
        qsizetype index, const QString& name, const std::optional<QString>& location);
    // Both password setters: stores the password in the open database first, then (only when that succeeded) the
    // rest; `fromPasswordChange` for the form with a hint dictionary.
    [[nodiscard]] FacadeResult changeMasterPassword(const QString& password, bool fromPasswordChange, bool isStartUp);
    // The current user's entry, for the per-user preferences: none without one.
    QVariantMap* currentUserEntry();
    const QVariantMap* currentUserEntry() const;
    // Stores the value under the key of the current user's entry and saves: Success, or NoSuchUser.
    [[nodiscard]] FacadeResult setCurrentUserValue(const QString& key, const QVariant& value);
    // Adds the users of a preference file through addBlackBerryUser.
    void addUsersOfPreferenceFile(const QString& file);
    // Takes the users of the older application's preference file; false when it gave none.
    bool importOlderApplicationUsers(const QString& file);
    QString numberedBackupPath(
        const QString& name, FacadeResult* returnCode, const QString& extension, int lastNumber, bool folderPerFile);
    bool writeRemindersFile(const QVariantMap& reminders) const;

    // --- Whole-database snapshots (DatabaseSync.cpp) ---
    // Drops every change not saved: the file is loaded again (keeping the key) and the lists read from it.
    void discardUnsavedChanges();
    // The stored record the write-back puts the dictionary over (matched through `index`), and what follows for its
    // attachment; none when nothing was stored. A record equal to the one it would replace is left as it is and
    // answered. With `written` (a whole snapshot written back), the live record this pass wrote for each id, which a
    // later record with the id goes over; other records go over the first stored one with their id.
    DBRecord* storeSnapshotRecord(
        QVariantMap& record, RecordIDIndex& index, QHash<std::uint32_t, DBRecord*>* written = nullptr);
    // Stores the snapshot's records; with `written`, notes every item that holds one of them.
    FacadeResult storeSnapshotRecords(
        const QVariantList& records, QHash<std::uint32_t, DBRecord*>* written, QSet<const DBRecord*>* holding);
    // Marks the stored record's attachment as written back, names it and copies its file; answers the item that
    // holds the record afterwards, which may be a changed copy in the table in the given item's place. The
    // attachment folder is found (and made) at the first call of a write and kept in `folder` for the next.
    DBRecord* copySnapshotAttachment(const QVariantMap& record, DBRecord* item, std::optional<QString>& folder);

    // --- Records from synchronised dictionaries (SyncRecords.cpp) ---
    // The stored normal record with the id: deleted ones too (a live one first), or only the live one.
    DBRecord* recordWithUDID(std::uint32_t recordID) const;
    DBRecord* recordForID(std::uint32_t recordID) const;
    // The live normal record the record list holds with the id, found through the list's id index; none when the
    // first listed record with the id is not one.
    DBRecord* listedRecordWithID(std::uint32_t recordID) const;
    // The index of the open RecordIDLookups scopes, over the open file; none outside them.
    RecordIDIndex* recordIDIndex() const;
    // The stored record matching the dictionary's "RecordUniqueID" (recordWithUDID); none without an id or a
    // writable database.
    DBRecord* matchingRecord(const QVariantMap& record) const;
    // The stored record with the cloud-sync flag 0: the other side knows it. None when it is not in the table.
    DBRecord* markedKnownToPeer(DBRecord* item);
    // The item index of the stored record; -1 when the record list does not hold it.
    qsizetype itemIndexOfStoredRecord(const DBRecord* item) const;

    // --- Attachments (Attachments.cpp) ---
    // Whether the stored record's attachment name is not empty, and one of its strings, read from a deciphered copy.
    bool recordHasAttachment(const DBRecord* item) const;
    QString storedString(const DBRecord* item, int number) const;
    // The same of a record a caller has read already.
    static bool recordHasAttachment(const ReadableBody& readable);
    static QString storedString(const ReadableBody& readable, int number);
    // Replaces string `number` of the stored record through a deciphered copy, stored as edited; answers the stored
    // item (the old one when nothing changed), none when it could not be stored.
    DBRecord* insertString(const QString& text, DBRecord* item, int number);
    // Sets the attribute bits on the stored record; answers it (changeable), none when it could not be changed.
    DBRecord* setAttributeBits(DBRecord* item, std::uint8_t bits);
    // Sets "Field 10" of the record to now, in the list and in the stored record; answers the new stored record.
    DBRecord* updateRecordModificationTime(std::uint32_t index, DBRecord* item);
    // Removing without the file: empties the strings (with a new modification time when there was an attachment),
    // sets "attachment removed" and drops the list's "Attachment".
    DBRecord* clearAttachmentStrings(std::uint32_t index, DBRecord* item);
    // The index of the record a download names: by its "RecordUniqueID" when it has one, else its "recordIndex"; -1
    // when there is no such record.
    qsizetype downloadedAttachmentIndex(const QVariantMap& download) const;
    // Puts name and key into the stored record after the file is in place, replacing any attachment it had.
    DBRecord* takeAttachment(std::uint32_t index, DBRecord* item, const QString& name, const QString& passkey);
    // The attachment folder of the current user (a private instance's: the one beside its file), and whether to
    // create it.
    QString attachmentFolder(bool create);
    // The record list's "Attachment" as the stored record and its file say; invalid when it has none.
    QVariant storedAttachmentInfo(std::uint32_t index);
    // Sets the list entry's "Attachment" (an invalid value removes it) and, when given, "Field 10".
    void setListAttachment(std::uint32_t index, const QVariant& info);
    // The list entry's "Attachment" made to match the stored record again after an attachment step.
    void settleListAttachment(std::uint32_t index);
    // Carries out what the record dictionary's "Attachment" asks for on the record at the index (attach, copy,
    // remove); `adding` for a new record. Whether it asked for anything; `failed`, when given, whether the step
    // asked for could not be carried out.
    bool applyAttachmentRequest(const QVariantMap& request, std::uint32_t index, bool adding, bool* failed = nullptr);
    // A record dictionary asking to attach a new file keeps the attachment strings of the stored record it replaces,
    // so the record has its old attachment until the new file is in place (and keeps it when that fails).
    void keepAttachmentUntilReplaced(const DBRecord* old, QVariantMap& record) const;
    // --- Attachment files across saves (AttachmentCommits.cpp) ---
    // Writes a record's new enciphered attachment file under its waiting name (AttachmentFiles::pendingFileName),
    // flushed to disk with its folder, and notes the record for the next save. False, leaving nothing, on failure.
    bool writePendingAttachment(std::uint32_t recordNumber, const QString& passkey, const QByteArray& content);
    // The same for a key that may be empty (a file taken as it is from another database).
    bool writeWaitingAttachment(std::uint32_t recordNumber, const QString& passkey, const QByteArray& content);
    // The record's waiting file under the key in the attachment folder; empty when the name would leave the folder.
    static std::string waitingAttachmentPath(const QString& folder, std::uint32_t recordNumber, const QString& passkey);
    // Writes the waiting file whole (replacing one there), flushed to disk when asked; false, leaving none, on failure.
    static bool writeWaitingFile(const std::string& path, const QByteArray& content, bool flush);
    // Puts a downloaded file (a regular file, never a link) under the record's waiting name for the key, moving it
    // when it can and copying it otherwise, without flushing it; answers its new path, empty on failure.
    static std::string moveInWaitingAttachment(
        const QString& folder, std::uint32_t recordNumber, const QString& passkey, const QString& source);
    // Flushes the waiting files (empty paths are passed over) and then their folder once; answers which are on disk
    // and removes the others.
    static std::vector<bool> flushWaitingFiles(const QString& folder, const std::vector<std::string>& paths);
    // The file that holds the record's attachment under the key now: its waiting new file when there is one, else
    // the record's file.
    QString attachmentFileOf(std::uint32_t recordNumber, const QString& passkey);
    // Notes that the record's attachment file is to follow its strings once they are saved.
    void noteAttachmentChange(std::uint32_t recordNumber);
    // After a save: each noted record's waiting file takes its file name, and the files of removed attachments go.
    void settleAttachmentFiles();
    // The pass key the saved record with the number holds for its attachment (empty for a keyless one); none when
    // no live record with the number has an attachment.
    std::optional<QString> savedAttachmentKey(std::uint32_t recordNumber) const;
    // Whether the folder beside the open file is the current user's attachment folder, the file is open and every
    // change is saved: only then may files follow the saved records.
    bool attachmentFilesMayFollowSavedRecords();
    // What a start does in the database's own folder: removes the temporaries a killed write left there, and once the
    // records can be read, lines the attachment folder up with them.
    void removeLeftoverTemporaries(const QString& databasePath);
    void tidyAttachmentsOnceReadable();
    // Opens an existing database file as every road that opens one does (the user's database at a start, another
    // file through initWithFilePath): the leftovers above go first, then the file is loaded, and its attachment
    // folder is tidied now or once it is unlocked (Opening.cpp).
    void openDatabaseFileCleaned(const QString& path);
    // --- Custom icons (CustomIcons.cpp) ---
    // The custom icon's file loaded and entered in the registry; none when there is no such file.
    std::optional<QImage> loadCustomIcon(int number);
    // Writes the scaled picture as the custom icon with the number, never over a file there, and announces it.
    bool writeCustomIcon(const QString& folder, int number, const QImage& icon);

    // --- Records, queries and smart lists ---
    // Stores the edited record over `old` (the item at the index), carries out its "Attachment" when asked to,
    // puts the dictionary in the list and saves, then logs "Modify Record". Success (also when nothing changed:
    // `stored` false); TooLarge or BadInput, storing nothing, when the writer refused the record; NoNewItem when the
    // save failed, after which the stored item and the list are again as they were, so no later save writes it.
    [[nodiscard]] FacadeResult storeEditedRecord(
        DBRecord* old, QVariantMap& record, std::uint32_t index, bool withAttachment, bool* stored);
    // Puts the saved copy of the record at the index back, in the file object and in the list.
    void restoreEditedRecord(std::uint32_t index, UniqueHandle saved, const QVariantMap& dictionary);
    // Who removes a record: the editors (cloud-sync flag 1, stamped ahead of now or now, "Delete Record" logged) or
    // the side that removed it (flag 0, time stamp kept, nothing logged).
    enum class RecordRemoval { Edit, EditStampedNow, FromPeer };
    // Marks the stored record deleted and takes it out of the lists, without saving the file: Success, or BadInput.
    [[nodiscard]] FacadeResult removeRecordAt(
        std::uint32_t index, bool saveSmartLists, RecordRemoval removal = RecordRemoval::Edit);
    // The sorted queries; `invertDateColumns` for the full one.
    void sortedItems(const QString& categoryUID, const QString& typeUID, const QString& searchString, int column,
        bool ascending, bool favouritesOnly, bool invertDateColumns, TKIndexSet* itemsIndexes);
    // The recent list that sort column 15 or 16 reads, loaded first; none for other columns or no list.
    const QVariantMap* recentListOfColumn(int column);
    QList<std::uint32_t> mostViewedOrder(const QString& searchString, const QString& categoryUID,
        const QString& typeUID, bool ascending, bool favouritesOnly);
    // Loads every recent list that is not loaded yet from the smart-list file.
    void loadSmartLists();
    void forgetRecordInSmartLists(qsizetype index);
    [[nodiscard]] FacadeResult setRecentList(const QString& key, const QVariantMap& list, const QString& user);

    mutable std::recursive_mutex m_lock;

    // "User_Preference": none before the users are loaded, in a private instance and after a reset removed the last
    // user. Its "Users" is written from m_usersArray whenever it is stored.
    std::optional<QVariantMap> m_preferenceDictionary;
    QList<QVariantMap> m_usersArray;
    QVariantList m_users;
    QVariantList m_categories;
    QVariantList m_types;
    RecordList m_items;
    std::unique_ptr<RecordReadContext> m_listReadContext;
    // What writingTypeFor found, and the type list it looked in: a copy sharing the list's data, so that any change
    // to the list detaches it from this copy and the types are looked up again.
    struct WritingTypes {
        QVariantList source;
        QHash<QString, std::optional<WritingType>> byUID;
    };
    WritingTypes m_writingTypes;
    std::unique_ptr<CTessarinDatabase> m_database;
    RecordPositionSet m_recordPositions;
    std::optional<QVariantMap> m_recentlyViewed;
    std::optional<QVariantMap> m_recentlyModified;
    QVariantList m_mostViewedRecords;
    std::optional<QVariantMap> m_recentlyAdded;
    QVariantMap m_reminderEventsForCurrentUser;
    std::uint64_t m_latestRecordPosition = 0;
    // The values behind the properties of the same names.
    struct Properties {
        std::optional<QVariantList> mSyncResultsArray;
        bool mIsBlackBerrySync = false;
        bool mShouldDisplaySyncResult = false;
        QString mBlackBerryUserName;
        bool mInstallSampleRecords = false;
        QVariant latestRecordUniqueID;
        bool isLocalOnlySelected = false;
        std::optional<QVariantList> omittedRecordIDArray;
    } m_properties;
    // What the last upload read of each item flagged for it (CloudRows.cpp), by kind and UID or record id: a hash of
    // the stored item, so that an acknowledgement clears only a flag whose change it carried.
    QHash<QString, std::size_t> m_cloudReadItems;
    FacadeResult clearCloudSyncFlagOf(DBRecord* item, const QString& key);

    // Open RecordIDLookups scopes, and their index once asked for.
    int m_recordIDLookupsDepth = 0;
    mutable std::unique_ptr<RecordIDIndex> m_recordIDIndex;

    // Open SyncBatch scopes, and the work their end owes (SyncTypesAndCategories.cpp).
    int m_syncBatchDepth = 0;
    bool m_syncBatchSaveDue = false;
    bool m_syncBatchReadDue = false;
    // The save of a type or category applier: Success, or NoNewItem when it failed; put off while a batch is open.
    FacadeResult saveSyncedChange();
    // Its reading of the records again, put off the same way.
    void readRecordsAfterSyncedChange();

    // The thread that closed the database file, until it is open again.
    std::optional<std::thread::id> m_windowOwner;
    // The window is a KeptOpen hold: reopening a file closed inside it does not end it.
    bool m_windowKeptOpen = false;
    // Made by initWithFilePath over another file than the current user's.
    bool m_isPrivateInstance = false;
    // The window opened by closeDatabaseFile, until reOpenDatabaseFile.
    std::unique_ptr<ClosedDatabaseFile> m_closedFile;
    mutable std::condition_variable_any m_windowReopened;
    // Records whose attachment file waits for a save to follow their strings.
    QSet<std::uint32_t> m_unsettledAttachments;
    // The user's database was opened but not yet read (protected): its attachment folder is tidied once it is.
    bool m_tidyAttachmentsWhenReadable = false;
    // Whether this instance installed itself as the store's cloud user hook, and watches reachability.
    bool m_isCloudSyncUserHook = false;
    QMetaObject::Connection m_reachabilityConnection;
};

// The older application's preference file in the preferences folder, whose users the first start takes over.
QString olderApplicationPreferencePath();
