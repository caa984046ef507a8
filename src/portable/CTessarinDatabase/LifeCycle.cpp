#include "portable/CTessarinDatabase.h"

#include "portable/DebugLogSink.h"
#include "portable/IconResource.h"
#include "portable/ItemUID.h"

#include <array>
#include <cstring>
#include <span>

CTessarinDatabase::CTessarinDatabase(const std::string& path)
    : m_path(path)
{
    if (DatabaseExists(m_path)) {
        WriteDebugLog("CTessarinDatabase : CFURLGetFSRef database exists at url");
        return;
    }
    createNewFile();
}

CTessarinDatabase::~CTessarinDatabase()
{
    // A released file was saved when it was released, and a file whose load failed is never written.
    if (m_file.isOpen() && m_loadStatus == kDBNoErr)
        (void)SaveDatabase(); // nobody is left to tell; a failed save keeps the file as it was
    DBFileClose(&m_file);
    releaseImage();
    Blowfish_Clear(&m_key);
}

bool CTessarinDatabase::DatabaseExists(const std::string& path)
{
    return DBFileExists(path);
}

OSErr CTessarinDatabase::createNewFile()
{
    OSErr status = DBFileCreate(m_path, &m_file);
    if (status != kDBNoErr)
        return status;
    status = InitNewDatabase(nullptr);
    if (status == kDBNoErr)
        status = DBFileSync(m_file);
    const OSErr closed = DBFileClose(&m_file);
    if (status == kDBNoErr)
        status = closed;
    if (status == kDBNoErr)
        return DBFileSyncFolder(DBFileFolderOf(m_path));
    // A partly written file would be refused by every later load; without it the next start creates it anew.
    DBFileRemove(m_path);
    return status;
}

OSErr CTessarinDatabase::InitNewDatabase(const DBAppInfoRecord* appInfo)
{
    if (appInfo && appInfo->version != kDBCurrentVersion)
        return kDBVersionErr;

    DBAppInfoRecord block{};
    if (appInfo) {
        block = *appInfo;
    } else {
        block.version = kDBCurrentVersion;
        block.creationTime = static_cast<std::uint32_t>(GetCurrentSysTime());
    }
    std::uint8_t start[kDBFirstItemOffset];
    const std::uint16_t marker = kDBMarker;
    std::memcpy(start, &marker, kDBMarkerSize);
    std::memcpy(start + kDBMarkerSize, &block, kDBAppInfoSize);
    return DBFileWriteAt(m_file, 0, start, sizeof start);
}

DBAppInfoRecord* CTessarinDatabase::GetAppInfo()
{
    return m_imageSize >= kDBFirstItemOffset ? reinterpret_cast<DBAppInfoRecord*>(m_imageData + kDBMarkerSize)
                                             : nullptr;
}

const DBAppInfoRecord* CTessarinDatabase::GetAppInfo() const
{
    return m_imageSize >= kDBFirstItemOffset ? reinterpret_cast<const DBAppInfoRecord*>(m_imageData + kDBMarkerSize)
                                             : nullptr;
}

bool CTessarinDatabase::NeedsSaving() const
{
    return m_counterSave || m_purgeRequested || m_appInfoModified || m_encryptionChanged || HasDBChanged();
}

bool CTessarinDatabase::HasDBChanged() const
{
    for (std::uint16_t i = 0; i < m_count; ++i) {
        if (!isInImage(m_entries[i]))
            return true;
    }
    return false;
}

void CTessarinDatabase::ReleaseFile()
{
    (void)SaveDatabase(); // releasing goes ahead either way; a failed save keeps the file as it was
    DBFileClose(&m_file);
}

OSErr CTessarinDatabase::ReopenFile()
{
    if (m_file.isOpen())
        return kDBNoErr;
    releaseImage();
    const OSErr status = LoadDatabase(true);
    if (status != kDBFileNotFoundErr)
        return status;
    // The file may have been replaced in the meantime; the path finds it again if it is back.
    return LoadDatabase(true);
}

void CTessarinDatabase::ResetDatabase()
{
    releaseItems();
    // No item is left to count as a change, yet the emptied database must reach the file.
    m_counterSave = true;
}

std::uint16_t CTessarinDatabase::DeleteAllDatabaseRecords()
{
    std::uint16_t position = 0;
    for (; position < m_count; ++position) {
        DBRecord* item = m_entries[position];
        if (item->kind != kDBKindRecord || (item->attributes & kDBAttrDeleted))
            continue;
        // Out of memory: the items deleted so far stay deleted.
        if (!DeleteRecord(item))
            break;
    }
    return position;
}

void CTessarinDatabase::releaseItems()
{
    // Each batch is wiped and freed under one hold of the block registry's lock rather than two locks per item.
    std::array<const void*, 256> batch;
    std::size_t held = 0;
    for (std::uint16_t i = 0; i < m_count; ++i) {
        if (isInImage(m_entries[i]))
            continue;
        batch[held++] = m_entries[i];
        if (held == batch.size()) {
            DisposeHandlesAt(batch);
            held = 0;
        }
    }
    DisposeHandlesAt(std::span(batch.data(), held));
    m_count = 0;
    forgetPositions();
}

void CTessarinDatabase::releaseImage()
{
    releaseItems();
    releaseTable();
    m_image.reset();
    m_imageData = nullptr;
    m_imageSize = 0;
}
