#include "portable/CTessarinDatabase.h"

#include "portable/OwnTemporaries.h"

#include <cstring>
#include <limits>
#include <utility>

namespace {

// The database holds record titles (in clear text without a master password): whatever the file allowed others
// before, its replacement is its owner's alone.
constexpr unsigned kDatabaseFileModes = 0600;

} // namespace

OSErr CTessarinDatabase::SaveDatabase()
{
    if (!NeedsSaving())
        return kDBNoErr;
    if (!m_file.isOpen()) {
        // Changes made after the release are dropped; the caller learns that from the status.
        (void)ReopenFile(); // the answer is Released whether or not the file could be opened again
        return kDBReleasedErr;
    }
    // What a failed load left in memory is not the file's contents and must never replace them.
    if (m_loadStatus != kDBNoErr)
        return m_loadStatus;
    // Nothing can have changed before the password is known; the older file stays until the bodies are converted.
    if (upgradeWaitsForPassword())
        return kDBNoErr;
    if (!GetAppInfo())
        return kDBChainErr;

    UniqueHandle newImage;
    bool replaced = false;
    const OSErr status = writeNewImage(&newImage, &replaced);
    if (!replaced)
        return status;

    // The database file holds the new contents now, so the object takes them on even when a step after the
    // replacement failed; that step's status is still reported.
    adoptImage(std::move(newImage));
    const OSErr mapped = LoadDBMap();
    m_purgeRequested = m_appInfoModified = m_encryptionChanged = m_counterSave = false;
    return status != kDBNoErr ? status : mapped;
}

OSErr CTessarinDatabase::writeNewImage(UniqueHandle* newImage, bool* replaced)
{
    const std::size_t size = CalcFileSize(m_purgeRequested);
    UniqueHandle image(NewHandle(size));
    if (!image)
        return MemError();
    const LockedHandle locked(image.get());
    auto* bytes = locked.as<std::uint8_t>();
    std::memcpy(bytes, m_imageData, kDBFirstItemOffset);
    SaveRecords(bytes + kDBFirstItemOffset, m_purgeRequested);

    DBFileHandle temp;
    // Next to the file the handle has open: the target of a linked database file, so the exchange stays in one
    // folder and the link itself is kept.
    OSErr status = CreateTempFile(m_file.path, &temp);
    if (status != kDBNoErr)
        return status;
    status = DBFileCopyPermissions(m_file, temp, kDatabaseFileModes);
    if (status == kDBNoErr)
        status = DBFileWriteAt(temp, 0, bytes, size);
    // On disk before it replaces anything, so that no crash can leave a database file with missing bytes.
    if (status == kDBNoErr)
        status = DBFileSync(temp);
    if (status == kDBNoErr)
        status = SwapFiles(&m_file, &temp);
    if (status != kDBNoErr) {
        // Nothing has changed: the database file, the image and the items are as they were.
        DBFileClose(&temp);
        DBFileRemove(temp.path);
        return status;
    }

    *newImage = std::move(image);
    *replaced = true;
    // `temp` now holds the old contents (or, after a plain rename, nothing under its name any more). Under a
    // password just replaced they are zeroed before they go: a leaked old password must open no copy.
    if (m_encryptionChanged)
        (void)OwnTemporaries::wipeFile(temp.path, std::numeric_limits<std::size_t>::max());
    status = DBFileClose(&temp);
    const OSErr removed = DBFileRemove(temp.path);
    if (status == kDBNoErr)
        status = removed;
    const OSErr synced = DBFileSyncFolder(DBFileFolderOf(m_file.path));
    if (status == kDBNoErr)
        status = synced;
    return status;
}

void CTessarinDatabase::adoptImage(UniqueHandle newImage)
{
    releaseItems();
    holdImage(std::move(newImage));
}

std::size_t CTessarinDatabase::CalcFileSize(bool purge) const
{
    std::size_t size = kDBFirstItemOffset;
    for (std::uint16_t i = 0; i < m_count; ++i) {
        const DBRecord* item = m_entries[i];
        if (!(purge && (item->attributes & kDBAttrDeleted)))
            size += DBRecordSize(item);
    }
    return size;
}

std::size_t CTessarinDatabase::SaveRecords(std::uint8_t* destination, bool purge) const
{
    std::uint8_t* cursor = destination;
    for (std::uint16_t i = 0; i < m_count; ++i) {
        const DBRecord* item = m_entries[i];
        if (purge && (item->attributes & kDBAttrDeleted))
            continue;
        const std::size_t size = DBRecordSize(item);
        std::memcpy(cursor, item, size);
        // Only the copy is put in the file's order; the items in memory stay readable.
        if (!m_hostOrder)
            SwapDBRecordHeader(reinterpret_cast<DBRecord*>(cursor));
        cursor += size;
    }
    return static_cast<std::size_t>(cursor - destination);
}
