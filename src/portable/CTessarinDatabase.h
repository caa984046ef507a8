#pragma once

// The record database file object: one per open database file (layout in TessarinDatabaseFormat.h). The whole
// file is read into one image; the item table points at the items inside it. An item that changes is first copied
// into a block of its own, so an item outside the image is a change not saved yet, and an unchanged database is
// never written. Saving writes a complete new file next to the database file, flushes it, and puts it in place in
// one atomic step.
//
// The object has no lock: one caller at a time.
//
// The members are split by concern over the files of the folder CTessarinDatabase/: life cycle (LifeCycle.cpp),
// loading (Load.cpp), saving (Save.cpp), items (Items.cpp), iterators and look-ups (Records.cpp), making and storing
// items (Store.cpp), type changes and moves (Types.cpp), body access and custom labels (Body.cpp), the master
// password (Password.cpp), the check values of other files (Crib.cpp), upgrades of older files (Upgrade.cpp) and the
// import of version-5 files (OldFile.cpp).
//
// Bodies are held enciphered in memory while the file has a master password. An item pointer handed out stays
// valid until that item is changed (copied into its own block) or replaced, the table is reset, or the file is saved
// or loaded again.

#include "portable/Blowfish.h"
#include "portable/DatabaseFile.h"
#include "portable/KeptClearBodies.h"
#include "portable/MemHandle.h"
#include "portable/PointerTable.h"
#include "portable/SecretArena.h"
#include "portable/SecretBuffer.h"
#include "portable/StringTable.h"
#include "portable/TessarinDatabaseFormat.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CIconResourceList;
class ReadableBody;

class CTessarinDatabase {
public:
    // Creates an empty database file at the path when none exists; does not load it (LoadDatabase does). When the
    // file cannot be created the object has no file and a later load fails.
    explicit CTessarinDatabase(const std::string& path);
    // Saves unsaved changes of a successfully loaded file, then closes it.
    ~CTessarinDatabase();

    CTessarinDatabase(const CTessarinDatabase&) = delete;
    CTessarinDatabase& operator=(const CTessarinDatabase&) = delete;

    static bool DatabaseExists(const std::string& path);

    // Writes the marker and an AppInfo block (the given one, or a new empty one) at the start of the open file.
    // kDBVersionErr, writing nothing, for a given block whose version is not the current one.
    [[nodiscard]] OSErr InitNewDatabase(const DBAppInfoRecord* appInfo);

    // Opens and reads the whole file, checks its byte order, upgrades an older file when allowed, maps the items
    // and loads the external icons. A failure is final for this load: the object then never writes the file.
    // A current file is read in slices of kReadSliceSize bytes and its chain walked over each slice as it arrives.
    [[nodiscard]] OSErr LoadDatabase(bool upgrade);
    static constexpr std::size_t kReadSliceSize = std::size_t(256) * 1024;
    // Builds the item table from a freshly read image (swapping the headers of an opposite-order file in place).
    // kDBChainErr when the chain does not end exactly at the end of the image.
    [[nodiscard]] OSErr LoadDBMap();
    // Reads the external icon file named in the AppInfo block, when the name is a plain file name.
    void LoadExternalIcons();

    // The AppInfo block inside the image; null before a load has read at least the file's first 86 bytes.
    DBAppInfoRecord* GetAppInfo();
    const DBAppInfoRecord* GetAppInfo() const;

    // The safe save: nothing when NeedsSaving is false; kDBReleasedErr (after reloading) when the file was
    // released; the load's status when the load failed. Otherwise the whole file is written through a temporary
    // file. A failure before the replacement leaves the file and the items in memory as they were.
    [[nodiscard]] OSErr SaveDatabase();
    [[nodiscard]] OSErr Save() { return SaveDatabase(); }

    bool NeedsSaving() const;
    // True when an item lives outside the image (a change not saved yet).
    bool HasDBChanged() const;
    void SetAppInfoModified() { m_appInfoModified = true; }
    // Saves on the next save even when no item changed (after a view counter was counted in place).
    void SetSaveForSmartType(bool flag) { m_counterSave = flag; }

    // The size of the file a save writes: all items, or the live ones when purging.
    std::size_t CalcFileSize(bool purge) const;
    // Appends the items to be written, in table order and in the file's byte order, at `destination`, which has
    // room for CalcFileSize(purge) - 86 bytes. Answers the number of bytes written.
    std::size_t SaveRecords(std::uint8_t* destination, bool purge) const;

    // Saves, then closes the file; the image and the items stay in memory.
    void ReleaseFile();
    // Loads a released file again (0 and nothing done when the file is open).
    [[nodiscard]] OSErr ReopenFile();

    // Empties the item table (the image stays); the next save writes a database without items.
    void ResetDatabase();
    // Marks every live record of kind 0 deleted; answers the number of table entries examined.
    std::uint16_t DeleteAllDatabaseRecords();

    // The file's creation date as the file system reported it at load: seconds since 1970.
    double DatabaseCreateDate() const { return m_createDate; }

    // Items (Items.cpp).
    std::uint16_t GetRecordCount() const { return m_count; }
    // The table entry at the cursor; false at the end of the table.
    bool GetNextRecord(std::uint16_t* cursor, DBRecord** item) const;
    // The item's table position, or kDBNoPosition. Answered from an index of the table, built on the first question
    // after a load or save and kept by every change of an entry after it, so a batch of replacements never walks the
    // table. Not for threads asking at once (the facade's lock serialises its callers).
    std::uint16_t GetRecordIndex(const DBRecord* item) const;
    // The item in a block of its own (copied there, in its table position, when it lies in the image); null when
    // it is not in the table or memory is exhausted.
    DBRecord* MakeRecordChangeable(DBRecord* item);
    // The item's cloud-sync flag := 0 where it lies, also in the image, without the copy MakeRecordChangeable makes;
    // the next save writes the file as for a changed item. False (nothing done) when the item is not in the table.
    bool ClearRecordCloudSyncFlag(DBRecord* item);
    // The item's attribute byte and cloud-sync flag := these, in the same way.
    bool SetRecordFlags(DBRecord* item, std::uint8_t attributes, std::uint16_t cloudSync);
    // MakeRecordChangeable, then the whole attribute byte := deleted and edited. Null when that failed.
    DBRecord* DeleteRecord(DBRecord* item);
    // The next save leaves deleted items out; the attribute byte of every live item becomes 0. Answers the number
    // of table entries.
    std::uint16_t PurgeRecords();

    // Iterators (Records.cpp). Each scans from the cursor; on a match it leaves the cursor there,
    // sets `item` and answers true (the caller adds 1 before the next call); false at the end of the table.
    // Type and category filters are item UIDs: kAllCategories matches every item, the nil UID (kUnfiledCategory)
    // matches items whose type (category) is Unfiled, missing or deleted, any other UID matches itself.
    bool GetNextType(std::uint16_t* cursor, DBRecord** item) const; // live types
    bool GetAllTypes(std::uint16_t* cursor, DBRecord** item) const; // deleted ones too
    bool GetNextCategory(std::uint16_t* cursor, DBRecord** item) const; // live categories
    bool GetAllCategories(std::uint16_t* cursor, DBRecord** item) const; // deleted ones too
    // Live records (kinds 0 and 77) matching both filters.
    bool GetNextRecordInTypeAndCategory(
        std::uint16_t* cursor, const std::uint8_t* typeUID, const std::uint8_t* categoryUID, DBRecord** item) const;
    // Records (kinds 0 and 77) matching both filters, deleted ones too.
    bool GetAllNextRecordInTypeAndCategory(
        std::uint16_t* cursor, const std::uint8_t* typeUID, const std::uint8_t* categoryUID, DBRecord** item) const;
    // Deleted records of kind 0 matching both filters.
    bool GetNextDeletedRecordInTypeAndCategory(
        std::uint16_t* cursor, const std::uint8_t* typeUID, const std::uint8_t* categoryUID, DBRecord** item) const;
    // Records of kind 0 with the edited bit, deleted or not, matching both filters.
    bool GetNextEditedRecordInTypeAndCategory(
        std::uint16_t* cursor, const std::uint8_t* typeUID, const std::uint8_t* categoryUID, DBRecord** item) const;
    // Types / categories (deleted ones too) whose cloud-sync flag is 1.
    bool GetNextNonSyncedType(std::uint16_t* cursor, DBRecord** item) const;
    bool GetNextNonSyncedCategory(std::uint16_t* cursor, DBRecord** item) const;
    // Records of kinds 0 and 77 (deleted ones too) whose cloud-sync flag is 1; the filters are not applied.
    bool GetNonSyncedNextRecordInTypeAndCategory(
        std::uint16_t* cursor, const std::uint8_t* typeUID, const std::uint8_t* categoryUID, DBRecord** item) const;
    // Items of the kind (deleted ones too) whose attribute byte has any bit of the mask.
    bool GetNextFlaggedRecord(std::uint16_t* cursor, std::uint8_t kind, std::uint8_t flagMask, DBRecord** item) const;

    // Look-ups (Records.cpp): the first match from the start of the table.
    bool GetTypeByID(const std::uint8_t* uid, DBRecord** item) const; // live type
    bool GetTypeByIDFromDBWithDeletedTypes(const std::uint8_t* uid, DBRecord** item) const;
    bool GetCategoryByID(const std::uint8_t* uid, DBRecord** item) const; // live category
    bool GetCategoryByIDWithDeletedCats(const std::uint8_t* uid, DBRecord** item) const;
    bool GetCloudSyncTypeByID(const std::uint8_t* uid, DBRecord** item) const; // deleted ones too
    // Category with the UID, deleted ones too; the found category's cloud-sync flag becomes 0.
    bool GetCloudSyncCategoryByID(const std::uint8_t* uid, DBRecord** item);
    // Record of kind 0 (not 77) with the record number, deleted ones too.
    bool GetCloudSyncRecordByID(std::uint32_t recordNumber, DBRecord** item) const;
    // Record of kind 0 with the item UID, deleted ones too.
    bool GetCloudSyncRecordByRecordID(const std::uint8_t* uid, DBRecord** item) const;
    // Live record of kind 0 with the record number.
    bool GetRecordByID(std::uint32_t recordNumber, DBRecord** item) const;
    // First item of any kind with the Palm UID.
    bool GetRecordByPalmUID(std::uint32_t palmUID, DBRecord** item) const;
    // Live type / category whose name (body string 0, deciphered) equals `name` byte for byte.
    bool GetTypeByName(const char* name, DBRecord** item) const;
    bool GetCategoryByName(const char* name, DBRecord** item) const;
    // A live type with this name, icon number and field mask.
    bool SimilarTypeExists(const char* name, std::uint16_t iconNumber, std::uint16_t fieldMask) const;
    // No live record matches the type (category) as a filter.
    bool TypeIsEmpty(const std::uint8_t* typeUID) const;
    bool CategoryIsEmpty(const std::uint8_t* categoryUID) const;
    // Table entries the look-ups above examined in this process, with those an index built over the whole table
    // counted in (CountLookupVisits): tests compare it with the table's size to catch a walk per item. Any thread.
    static std::uint64_t LookupVisits();
    static void CountLookupVisits(std::uint64_t entries);

    // Making and storing (Store.cpp).
    // A new unlocked block holding an item of the kind: header zero but for kind, body length 20, timestamp now and
    // cloud-sync flag 1; body 13 empty strings and the 7-byte random tail. Empty when memory is exhausted. Fill it
    // with STReplaceString at offset kDBItemHeaderSize, then hand it to StoreRecord. A caller that knows how many
    // bytes its texts add passes them as `textRoom`: the block is then allocated once at its final size and filling
    // it does not move it.
    static UniqueHandle NewEmptyRecord(std::uint8_t kind, std::size_t textRoom = 0);
    // A new unlocked block holding an item of the kind with the given 30 header bytes from offset 32 (UID and
    // kind-specific part) and a copy of the body; timestamp now, cloud-sync flag 1. Null when memory is exhausted
    // or the body is longer than an item can hold.
    static UniqueHandle NewRecord(
        std::uint8_t kind, const std::uint8_t* headerTail, const std::uint8_t* body, std::uint16_t bodyLength);
    // Fills the bytes with filler from the shared (non-secret) random stream.
    static void SetRandomChars(std::uint8_t* bytes, std::size_t count);
    // Stores the new item (whose body is plain) in place of `stored`, or appends it when `stored` is null; the
    // object takes `newItem` in every case. Answers the stored item (body enciphered when the file has a password),
    // or null, releasing `newItem`, when `stored` is not in the table, the replacement differs from it only in the
    // random tail, a new item has nothing but empty strings, the table is full, or the file is protected and its
    // key is not held (no password was accepted). `unchanged`, when given, tells the one refusal that is no fault:
    // the replacement equals the stored item. `storedInClear`, when given, is the body of `stored` as it is now,
    // read through ReadableBody by a caller that needed it anyway; the comparison then deciphers nothing itself.
    DBRecord* StoreRecord(DBRecord* stored, UniqueHandle newItem, bool markEdited, bool* unchanged = nullptr,
        const ReadableBody* storedInClear = nullptr);
    // New records made ready for the table away from the file object's thread, for an import of many: prepare
    // puts each body in its stored form and enciphers it, on any one thread while the file object goes on with
    // other work (its key, and whether it keeps clear bodies, must stay as they were when the batch was made); store
    // then enters them in the table in their order, on the file object's thread, as StoreRecord(nullptr, block,
    // markEdited) enters each. Until store, no item of the batch is in the table, so nothing reads one half done.
    class PreparedRecords {
    public:
        explicit PreparedRecords(const CTessarinDatabase& database);
        PreparedRecords(PreparedRecords&&) noexcept = default;
        PreparedRecords& operator=(PreparedRecords&&) noexcept = default;

        // Takes a new record block (body plain), as StoreRecord would; on the file object's thread.
        void add(UniqueHandle block);
        std::size_t size() const { return m_blocks.size(); }
        void prepare();
        // Enters the prepared records in order until one is refused, for the reasons StoreRecord refuses a new item;
        // answers how many were entered. The rest are released with the batch.
        std::size_t store(CTessarinDatabase& database, bool markEdited);

    private:
        struct Prepared {
            DBRecord* item = nullptr; // the block's item, locked; null when store would refuse it
            const std::uint8_t* clearBody = nullptr; // its copy in m_clearRoom when clear bodies are kept
            bool ready = false; // enciphered
        };
        std::vector<UniqueHandle> m_blocks;
        std::vector<Prepared> m_prepared;
        SecretArena m_clearRoom;
        // The file object's key, which must not change until the batch is stored.
        const BLOWFISH_CTX* m_key;
        bool m_encrypted;
        bool m_keeping;
    };

    // A byte copy of an item of the table as it is held (body enciphered when the file has a password), to put back
    // with RestoreRecord when a change cannot be saved; null when the item is not in the table or memory ran out.
    UniqueHandle CopyStoredRecord(const DBRecord* item) const;
    // Puts such a copy in the table in place of `current` (the item now at the copied item's position); answers the
    // restored item, or null, releasing the copy, when `current` is not in the table.
    DBRecord* RestoreRecord(DBRecord* current, UniqueHandle copy);
    // Releases the own block of an item that is not in the table; false (nothing done) for anything else.
    bool DeleteSingleRecord(DBRecord* item);
    // Sets a record's type UID with the type's icon number and field mask (icon 24 and mask 0 when no live type
    // has the UID), or its category UID, and marks it edited. Answers the changed item (made changeable when it
    // is in the table), null when that failed.
    DBRecord* SetRecordType(DBRecord* record, const std::uint8_t* typeUID);
    DBRecord* SetRecordCategory(DBRecord* record, const std::uint8_t* categoryUID);
    // Every item's cloud-sync flag := 1 (or every 1 := 0), then a save; answers the save's status.
    [[nodiscard]] OSErr setCloudSyncFlag();
    [[nodiscard]] OSErr clearCloudSyncFlag();
    // A new record number: the next number of the shared (non-secret) random stream. ("Genrate": the published
    // spelling of "generate".)
    static std::uint32_t GenratePalmUID();
    // A record number for a new record: drawn from the shared stream until it is not 0 and no item of the table
    // (deleted ones too) has it. Record numbers name attachment files and match records in synchronisation, so
    // two records must never share one.
    std::uint32_t NewRecordNumber() const;
    // The same for many new records in a row without walking the table each time: `taken` is filled with the
    // table's numbers on the first call (while it is empty) and each number given out joins it. Only for a run in
    // which nothing else adds items or gives out numbers.
    std::uint32_t NewRecordNumber(std::unordered_set<std::uint32_t>& taken) const;

    // Type changes and moves (Types.cpp).
    // Every live record matching `from` as a type (category) filter gets `to` and the edited bit. Answers 0, also
    // when memory ran out and the move stopped (the records moved so far stay moved).
    [[nodiscard]] OSErr MoveRecordsByType(const std::uint8_t* fromTypeUID, const std::uint8_t* toTypeUID);
    [[nodiscard]] OSErr MoveRecordsByCategory(const std::uint8_t* fromCategoryUID, const std::uint8_t* toCategoryUID);
    // Compares a new type block (plain body) with the stored type: icon changed, changed mask bits (XOR), and bit i
    // of `labelBits` for each of body strings 0..9 (name and labels) that differs. All 0 without a stored type.
    void DetermineChanges(MemHandle newType, const DBRecord* storedType, bool* iconChanged, std::uint16_t* maskBits,
        std::uint16_t* labelBits) const;
    // Carries a type's changes into its live records: the icon when changed, the changed mask bits, and with label
    // changes the removal of custom label blocks that hold only empty labels. `previousType` is the type as it was.
    void PropagateTypeData(const DBRecord* type, bool iconChanged, std::uint16_t maskBits, std::uint16_t labelBits,
        const DBRecord* previousType);

    // Body access (Body.cpp). A body is deciphered in place through a LockedRecord, which enciphers it again.
    // On a deciphered record body: the start of the custom label block (body string 13) and its length up to the
    // random tail; null and 0 when the record has none (or its body is malformed).
    char* GetCustomFieldLabels(DBRecord* item, std::uint16_t* length) const;
    // Removes the custom label block: the random tail moves up to string 13 and the body length shrinks. Answers
    // the bytes removed, by which the caller shrinks the block.
    std::uint16_t ClearCustomFieldLabels(DBRecord* item);
    // The caller has grown the record's block by `length` bytes: the bytes from string 13 move back by `length`,
    // the 10 labels are copied in at string 13 and the body length grows. False (nothing moved) when the block is
    // not that large or the body is malformed.
    bool InsertCustomFieldLabels(MemHandle itemBlock, const char* labels, std::uint16_t length);
    // On a deciphered record body: body string 11 (the attachment name, then string 12, its pass key); null when
    // the body is malformed. (Published name; "attachment table".)
    char* GetattachmentTable(DBRecord* item) const;
    // CRC-16 (polynomial 0x1021) from the start value 1259.
    static std::uint16_t Checksum(const void* data, std::uint16_t length);

    // Master password (Password.cpp). Password bytes run to the first zero; an empty (or null)
    // password means no password.
    // True when the check value is not all zero.
    bool IsDBEncrypted() const;
    static bool MemIsZero(const void* bytes, std::uint16_t count);
    // True when the password opens the file; with `keep` the database key becomes the password's key. A wrong
    // password changes nothing.
    bool CheckPassword(const char* password, bool keep);
    // Sets, changes (non-empty) or removes (empty) the password: re-enciphers every body, deleted ones too, and
    // rewrites the check value; the next save writes the file. False, changing nothing, when the file is
    // protected and its key is not held (no password was accepted).
    bool SetPassword(const char* newPassword);
    // Re-enciphers every body (deleted ones too) from the old key to the new one; null means clear text.
    void ChangeEncryption(const BLOWFISH_CTX* oldKey, const BLOWFISH_CTX* newKey);
    // The database key becomes a copy of `key`.
    void SetAnotherContext(const BLOWFISH_CTX* key);
    // The database key while the file is protected, else null.
    const BLOWFISH_CTX* GetBlowfishCntx() const;
    // True when the 40 bytes equal this file's check value.
    bool DoesCribMatch(const std::uint8_t* crib) const;

    // Check values of other files (Crib.cpp). ReadCrib, HasPasswordDB and DoesPasswordMatch never
    // create a file: a missing or unreadable file is "not found".
    // True when any of the 40 bytes is not zero.
    static bool HasPassword(const std::uint8_t* crib);
    // The file's 40-byte check value (zeroed first); kDBFileNotFoundErr when there is no file, else the load's
    // status when its first 86 bytes could not be read.
    [[nodiscard]] static OSErr ReadCrib(const std::string& path, std::uint8_t* crib);
    // Writes the check value into the file, creating an empty database file when there is none; the bodies are
    // not touched. Answers the save's status.
    [[nodiscard]] static OSErr SetCrib(const std::string& path, const std::uint8_t* crib);
    // True when the file exists and is protected.
    static bool HasPasswordDB(const std::string& path);
    // True when the password opens the file; no password matches only an existing file without one.
    static bool DoesPasswordMatch(const std::string& path, const char* password);

    // Upgrades (Upgrade.cpp). Versions 6 to 9 are brought to the current one while the object's
    // own image is loaded: the items are converted into the table and the file is written at once. Answers 0 for
    // a current image; kDBVersionErr for another marker or version, or for an older image that is not the one
    // this object is loading (nothing changed); kDBChainErr when the older chain does not end exactly at the end
    // of the image (nothing written: the older file stays as it was). A protected file keeps the body conversions
    // that need the plain text pending until its password is known; a protected version-6 file is not written
    // before then, so a session that ends without the password leaves it to be upgraded again next time.
    [[nodiscard]] OSErr AutoUpgradeDB(const std::uint8_t* image, std::size_t size);
    // The body conversions of an upgraded protected file, run with the database key once its password is known
    // (CheckPassword does): a version-6 file gets ConvertDateField6To7 and is then written. When a body cannot be
    // converted nothing is written: the older file stays byte for byte and the failure becomes the load status,
    // so no later save writes it either. Nothing is pending afterwards.
    void FinishAutoUpgradeDB();
    // Every record body in the version-6 layout (no attachment strings) gets the two empty attachment strings
    // before its custom labels and its date field in the record date format; stored as edited. kDBChainErr when
    // a body is malformed, and then no record is changed.
    [[nodiscard]] OSErr ConvertDateField6To7();
    // The version of the upgraded protected file whose body conversions still wait for the password; 0 for none.
    std::uint16_t PendingUpgradeVersion() const { return m_pendingUpgradeVersion; }

    // Import of a version-5 database (OldFile.cpp).
    // Reads the whole file, read-only, into a new unlocked block that the caller owns. kDBFileNotFoundErr (no block)
    // when there is no file.
    [[nodiscard]] static OSErr OpenOldFile(const std::string& path, UniqueHandle* image, std::size_t* size);
    // Takes over the AppInfo block of a version-5 image as this database's own, in the current version; the item
    // table is left as it is. kDBVersionErr for any image that is not version 5, kDBChainErr for one shorter than
    // a marker and an AppInfo block; nothing changed in either case.
    [[nodiscard]] OSErr UpgradeAppInfo5To6(const std::uint8_t* image, std::size_t size);
    // The checks UpgradeAppInfo5To6 makes first: kDBNoErr for a version-5 image, else its answer.
    [[nodiscard]] static OSErr CheckVersion5Image(const std::uint8_t* image, std::size_t size);
    // Copies the external icon file named in the AppInfo block from the older file's folder into this database's
    // folder (replacing one of that name) and loads it. kDBNoErr also when no icon file is named; kDBFileNotFoundErr
    // when the database folder or the icon file does not exist; kFileBadNameErr for a name that is not a plain file
    // name.
    // ("Dtabase": the published spelling of "database".)
    [[nodiscard]] OSErr UpgradeIconDtabase(const std::string& oldFilePath);
    // The reader of version-5 items: there is none, so it answers kDBVersionErr for every position.
    [[nodiscard]] static OSErr UpgradeRecords5To6(
        const std::uint8_t* image, std::size_t size, std::uint16_t position, DBRecord** oldItem);
    // On a deciphered older record (header in host order): the start of body string 7 and its length up to the
    // random tail; null and 0 when the record has no labels there or its body is malformed.
    static char* GetOldRecordCustomFieldLabels(DBRecord* oldItem, std::uint16_t* length);

    // State.
    const std::string& FilePath() const { return m_path; }
    bool IsFileOpen() const { return m_file.isOpen(); }
    bool IsHostOrder() const { return m_hostOrder; }
    // The status of the last load: kDBNoErr, or why this object will not write the file.
    [[nodiscard]] OSErr LoadStatus() const { return m_loadStatus; }
    // The external icons read at load; null when the database names no (usable) icon file.
    const CIconResourceList* GetExternalIcons() const { return m_externalIcons.get(); }

    // While one lives, the file object keeps beside each item it enciphers for storing the body as it was in clear,
    // and ReadableBody reads that instead of deciphering the item again: for a caller that stores many items and
    // reads them all back at once, as an import does. The kept bodies are wiped when it ends. One at a time.
    class ClearBodiesKept {
    public:
        explicit ClearBodiesKept(CTessarinDatabase& database);
        ~ClearBodiesKept();
        ClearBodiesKept(const ClearBodiesKept&) = delete;
        ClearBodiesKept& operator=(const ClearBodiesKept&) = delete;

    private:
        CTessarinDatabase& m_database;
    };

private:
    friend class LockedRecord;
    friend class ReadableBody;
    friend class PasswordChange;
    // GetCustomFieldLabels on any deciphered item.
    static char* customFieldLabels(DBRecord* item, std::uint16_t* length);
    // Deciphers a body in place for reading and answers its first string; UnlockRecord enciphers it again.
    char* LockRecord(DBRecord* item);
    void UnlockRecord(DBRecord* item);

    // Moves every live record of one type (or category) to another (Types.cpp).
    OSErr moveRecords(const std::uint8_t* fromUID, const std::uint8_t* toUID, bool byType);

    // Item helpers (Records.cpp, Body.cpp).
    bool typeFilterMatches(const std::uint8_t* filter, const std::uint8_t* typeUID) const;
    bool categoryFilterMatches(const std::uint8_t* filter, const std::uint8_t* categoryUID) const;
    bool findNamed(std::uint8_t kind, const char* name, DBRecord** item) const;
    // Whether body string 0 of the item, deciphered, is `name`.
    bool nameEquals(const DBRecord* item, const char* name) const;
    // Deciphers (or enciphers) a body in place with the database key while the file is protected.
    void cipherBody(DBRecord* item, bool encipher) const;
    // Whether a block of `size` bytes can be an item: a header, a body of at least the random tail, and a body short
    // enough for the 16-bit length.
    static bool isItemSize(std::size_t size)
    {
        return size >= kDBItemHeaderSize + kDBRandomTailSize && size - kDBItemHeaderSize <= kDBMaxBodySize;
    }
    // Enters a new item (locked, its body length set) at the end of the table; false when it has nothing but empty
    // strings or the table is full.
    bool appendNewItem(DBRecord* item)
    {
        return item->bodyLength != kDBEmptyBodySize && appendTableEntry(item) == kDBNoErr;
    }
    // Whether the new item (plain body of `size` bytes in all) differs from the stored one only in the random tail.
    bool sameBesidesTail(
        const DBRecord* stored, const DBRecord* item, std::size_t size, const ReadableBody* storedInClear) const;
    // Puts the item at the table position, releasing the own block of the item it replaces.
    void replaceTableEntry(std::uint16_t position, DBRecord* item);

    // Life cycle (LifeCycle.cpp).
    OSErr createNewFile();
    void releaseImage();
    // Frees the items held in their own blocks, a batch at a time, and empties the table.
    void releaseItems();

    // Image and table (Load.cpp).
    // Where the walk of the item chain stands while the file is read.
    struct ChainWalk {
        bool active = false; // the file's head is current, so its chain is walked as the file is read
        std::size_t offset = kDBFirstItemOffset; // the next item's header
        OSErr status = kDBNoErr;
    };
    // Reads the whole file into a new image, walking the chain of a current file as it arrives.
    OSErr readImage(bool upgrade, ChainWalk* walk);
    // What the marker and the version say of the image (upgrading an older one when allowed); kDBNoErr when its
    // chain can be walked as it is.
    OSErr checkImageHead(bool upgrade);
    // Enters the items from `*offset` on whose headers lie wholly inside the first `available` bytes of the image;
    // each body must end inside the image. `*offset` is left at the first item not entered.
    OSErr mapItems(std::size_t* offset, std::size_t available);
    // Empties the table and makes room in it for as many items as the image can hold.
    OSErr startTable();
    // Inline: the walks over the whole table on closing and saving ask it of every item.
    bool isInImage(const DBRecord* item) const
    {
        const auto* address = reinterpret_cast<const std::uint8_t*>(item);
        return std::greater_equal<const std::uint8_t*>()(address, m_imageData)
            && std::less<const std::uint8_t*>()(address, m_imageData + m_imageSize);
    }
    // The icon file named in the AppInfo block: "" when none is named, nothing when the field names anything but a
    // plain file in the database's own folder (the name comes from the file and must not lead elsewhere).
    static std::optional<std::string> iconFileNameOf(const DBAppInfoRecord* appInfo);
    // Inline, as the load enters every item through it; the table grows (by half, at least kDBTableGrowth) only
    // when full.
    OSErr appendTableEntry(DBRecord* item)
    {
        if (m_count == m_capacity) {
            if (const OSErr status = growTable(); status != kDBNoErr)
                return status;
        }
        if (m_positionsIndexed)
            m_positionOf.insert(item, m_count);
        // A kept body belongs to the item it was kept for; an entry of the same address is another item.
        if (m_keptClear)
            m_keptClear->forget(item);
        m_entries[m_count++] = item;
        return kDBNoErr;
    }
    // Puts the item at the position in place of the entry there.
    void setTableEntry(std::uint16_t position, DBRecord* item);
    // The table is emptied: the position index is built anew when next asked.
    void forgetPositions() const
    {
        m_positionOf.clear();
        m_positionsIndexed = false;
        if (m_keptClear)
            m_keptClear->forgetAll();
    }
    OSErr growTable();
    // Room for `capacity` items in all (at most kDBMaxItems); the items already entered are kept.
    OSErr reserveTable(std::size_t capacity);
    void releaseTable();

    // Upgrade steps (Upgrade.cpp).
    // The current AppInfo block made from an older one.
    static void UpgradedAppInfo(const std::uint8_t* oldBlock, DBAppInfoRecord* block);
    // Rebuilds the image from an older one with the current AppInfo block.
    OSErr UpgradeAppInfoToCurrent(const std::uint8_t* image, std::size_t size);
    // Converts the items of an older image (of the version) into the table and saves.
    OSErr UpgradeRecordsToCurrent(std::uint8_t version);
    // True while an upgraded version-6 file waits for its password: its record bodies are still in the old
    // layout, so writing the file now would record them as current ones.
    bool upgradeWaitsForPassword() const;

    // Save steps (Save.cpp).
    // Writes the new image to a temporary file and puts it in place of the database file. `replaced` tells
    // whether the database file changed; when it did, `newImage` holds its contents.
    OSErr writeNewImage(UniqueHandle* newImage, bool* replaced);
    void adoptImage(UniqueHandle newImage);
    // Takes the block, which holds a whole file, as the image and locks it for as long as it is held.
    void holdImage(UniqueHandle image);

    std::string m_path;
    DBFileHandle m_file;

    UniqueHandle m_image; // locked while held, so pointers into it stay valid
    std::uint8_t* m_imageData = nullptr;
    std::size_t m_imageSize = 0;

    std::uint16_t m_count = 0;
    // Entry -> table position, true only while m_positionsIndexed.
    mutable PointerTable<std::uint16_t> m_positionOf;
    mutable bool m_positionsIndexed = false;
    std::uint16_t m_capacity = 0;
    // Room for m_capacity pointers, of which the first m_count are set; each points into the image or at its own
    // locked block, which the table owns. Only pointers, so an ordinary array that is neither cleared nor wiped.
    std::unique_ptr<DBRecord*[]> m_entries;

    bool m_purgeRequested = false;
    bool m_appInfoModified = false;
    bool m_encryptionChanged = false;
    bool m_counterSave = false;
    double m_createDate = 0;
    std::uint16_t m_pendingUpgradeVersion = 0;
    bool m_hostOrder = true;
    std::unique_ptr<CIconResourceList> m_externalIcons;
    BLOWFISH_CTX m_key{};
    // The clear bodies kept while a ClearBodiesKept lives; only items in the table have one, as they were last
    // enciphered (UnlockRecord is the one place a stored body is enciphered; a new password leaves it the same in
    // clear).
    std::unique_ptr<KeptClearBodies> m_keptClear;

    // Not loaded yet counts as fine: such an object has nothing to write. A failed load or upgrade keeps its
    // status here and stops every write until a later load succeeds.
    OSErr m_loadStatus = kDBNoErr;
};

// An item with its body deciphered (and translated) in place for as long as this lives; the body is translated back
// and enciphered again when it ends, on every path out, so a stored body is never left in clear.
class LockedRecord {
public:
    LockedRecord(CTessarinDatabase& database, DBRecord* item)
        : m_database(database)
        , m_item(item)
        , m_body(database.LockRecord(item))
    {
    }
    ~LockedRecord() { m_database.UnlockRecord(m_item); }
    LockedRecord(const LockedRecord&) = delete;
    LockedRecord& operator=(const LockedRecord&) = delete;

    DBRecord* item() const { return m_item; }
    // The first body string.
    char* body() const { return m_body; }

private:
    CTessarinDatabase& m_database;
    DBRecord* m_item;
    char* m_body;
};

// A read-only copy of an item with its body deciphered and translated for reading, made in `room` (kept by the
// caller, so reading many items one after another allocates once). The stored item is left as it is, and the copy is
// wiped when this ends, on every path out.
class ReadableBody {
public:
    ReadableBody(const CTessarinDatabase& database, const DBRecord* item, SecretBuffer& room);
    ~ReadableBody() { m_room.wipe(); }
    ReadableBody(const ReadableBody&) = delete;
    ReadableBody& operator=(const ReadableBody&) = delete;

    // The copy: header as stored, body in clear.
    const DBRecord* item() const { return m_item; }
    // The body's strings, up to the random tail.
    StringWalker strings() const;
    // The custom label block (body string 13) up to the random tail; null and 0 when the record has none.
    const char* customFieldLabels(std::uint16_t* length) const;

private:
    SecretBuffer& m_room;
    DBRecord* m_item;
};

// A password change that can be taken back, for callers that must undo it when the save that follows fails: the file
// must not stay under a password its user was told was not set. The change is made at construction (as SetPassword
// makes it); until commit(), rollback() or the end of this object brings back the key, the check value and every
// body as they were.
class PasswordChange {
public:
    PasswordChange(CTessarinDatabase& database, const char* newPassword);
    ~PasswordChange();
    PasswordChange(const PasswordChange&) = delete;
    PasswordChange& operator=(const PasswordChange&) = delete;

    // SetPassword's answer: false when nothing changed (and there is nothing to take back).
    bool changed() const { return m_changed; }
    // Keeps the change.
    void commit() { m_pending = false; }
    // Takes the change back; nothing once committed or taken back.
    void rollback();

private:
    CTessarinDatabase& m_database;
    bool m_wasEncrypted;
    BLOWFISH_CTX m_key{};
    std::uint8_t m_checkValue[kDBCheckValueSize]{};
    bool m_changed = false;
    bool m_pending = false;
};
