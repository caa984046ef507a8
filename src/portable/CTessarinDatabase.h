#pragma once

// The record database file object: one per open database file (layout in TessarinDatabaseFormat.h). The whole
// file is read into one image; the item table points at the items inside it. An item that changes is first copied
// into a block of its own, so an item outside the image is a change not saved yet, and an unchanged database is
// never written. Saving writes a complete new file next to the database file, flushes it, and puts it in place in
// one atomic step.
//
// The object has no lock: one caller at a time.
//
// The members are split by concern over several files: life cycle (CTessarinDatabase.cpp), loading
// (CTessarinDatabaseLoad.cpp), saving (CTessarinDatabaseSave.cpp), items (CTessarinDatabaseItems.cpp) and upgrades
// of older files (CTessarinDatabaseUpgrade.cpp).

#include "portable/Blowfish.h"
#include "portable/DatabaseFile.h"
#include "portable/MemHandle.h"
#include "portable/TessarinDatabaseFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CIconResourceList;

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
    OSErr InitNewDatabase(const DBAppInfoRecord* appInfo);

    // Opens and reads the whole file, checks its byte order, upgrades an older file when allowed, maps the items
    // and loads the external icons. A failure is final for this load: the object then never writes the file.
    OSErr LoadDatabase(bool upgrade);
    // Builds the item table from a freshly read image (swapping the headers of an opposite-order file in place).
    // kDBChainErr when the chain does not end exactly at the end of the image.
    OSErr LoadDBMap();
    // Reads the external icon file named in the AppInfo block, when the name is a plain file name.
    void LoadExternalIcons();

    // The AppInfo block inside the image; null before a load has read at least the file's first 86 bytes.
    DBAppInfoRecord* GetAppInfo();
    const DBAppInfoRecord* GetAppInfo() const;

    // The safe save: nothing when NeedsSaving is false; kDBReleasedErr (after reloading) when the file was
    // released; the load's status when the load failed. Otherwise the whole file is written through a temporary
    // file. A failure before the replacement leaves the file and the items in memory as they were.
    OSErr SaveDatabase();
    OSErr Save() { return SaveDatabase(); }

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
    OSErr ReopenFile();

    // Empties the item table (the image stays); the next save writes a database without items.
    void ResetDatabase();
    // Marks every live record of kind 0 deleted; answers the number of table entries examined.
    std::uint16_t DeleteAllDatabaseRecords();

    // The file's creation date as the file system reported it at load: seconds since 1970.
    double DatabaseCreateDate() const { return m_createDate; }

    // Items (CTessarinDatabaseItems.cpp).
    std::uint16_t GetRecordCount() const { return m_count; }
    // The table entry at the cursor; false at the end of the table.
    bool GetNextRecord(std::uint16_t* cursor, DBRecord** item) const;
    // The item's table position, or kDBNoPosition.
    std::uint16_t GetRecordIndex(const DBRecord* item) const;
    // The item in a block of its own (copied there, in its table position, when it lies in the image); null when
    // it is not in the table or memory is exhausted.
    DBRecord* MakeRecordChangeable(DBRecord* item);
    // MakeRecordChangeable, then the whole attribute byte := deleted and edited. Null when that failed.
    DBRecord* DeleteRecord(DBRecord* item);
    // The next save leaves deleted items out; the attribute byte of every live item becomes 0. Answers the number
    // of table entries.
    std::uint16_t PurgeRecords();

    // Upgrades (CTessarinDatabaseUpgrade.cpp): brings an image of an older version to the current one.
    OSErr AutoUpgradeDB(const std::uint8_t* image, std::size_t size);

    // State.
    const std::string& FilePath() const { return m_path; }
    bool IsFileOpen() const { return m_file.isOpen(); }
    bool IsHostOrder() const { return m_hostOrder; }
    // The status of the last load: 0, or why this object will not write the file.
    OSErr LoadStatus() const { return m_loadStatus; }
    // The external icons read at load; null when the database names no (usable) icon file.
    const CIconResourceList* GetExternalIcons() const { return m_externalIcons.get(); }

private:
    // Life cycle (CTessarinDatabase.cpp).
    OSErr createNewFile();
    void releaseImage();
    void releaseItemBuffers();

    // Image and table (CTessarinDatabaseLoad.cpp).
    OSErr readImage();
    bool isInImage(const DBRecord* item) const;
    OSErr appendTableEntry(DBRecord* item);
    void releaseTable();

    // Save steps (CTessarinDatabaseSave.cpp).
    // Writes the new image to a temporary file and puts it in place of the database file. `replaced` tells
    // whether the database file changed; when it did, `newImage` holds its contents.
    OSErr writeNewImage(MemHandle* newImage, bool* replaced);
    void adoptImage(MemHandle newImage);

    std::string m_path;
    DBFileHandle m_file;

    MemHandle m_image = nullptr; // locked while held, so pointers into it stay valid
    std::uint8_t* m_imageData = nullptr;
    std::size_t m_imageSize = 0;

    std::uint16_t m_count = 0;
    std::uint16_t m_capacity = 0;
    MemHandle m_table = nullptr; // m_capacity pointers; each points into the image or at its own locked block
    DBRecord** m_entries = nullptr;

    bool m_purgeRequested = false;
    bool m_appInfoModified = false;
    bool m_encryptionChanged = false;
    bool m_counterSave = false;
    double m_createDate = 0;
    std::uint16_t m_pendingUpgradeVersion = 0;
    bool m_hostOrder = true;
    std::unique_ptr<CIconResourceList> m_externalIcons;
    BLOWFISH_CTX m_key{};

    // Not loaded yet counts as fine: such an object has nothing to write. A failed load or upgrade keeps its
    // status here and stops every write until a later load succeeds.
    OSErr m_loadStatus = kDBNoErr;
};
