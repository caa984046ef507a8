#include "portable/CTessarinDatabase.h"

#include "portable/CString.h"
#include "portable/IconResource.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <utility>

OSErr CTessarinDatabase::LoadDatabase(bool upgrade)
{
    // A load starts from nothing: whatever an earlier load held (and any change not saved) is dropped.
    DBFileClose(&m_file);
    releaseImage();
    m_externalIcons.reset();
    m_purgeRequested = m_appInfoModified = m_encryptionChanged = m_counterSave = false;
    m_hostOrder = true;
    // Until this load fails, an upgrade running inside it may save.
    m_loadStatus = kDBNoErr;

    OSErr status = readImage();
    if (status == kDBNoErr) {
        std::uint16_t marker = 0;
        std::memcpy(&marker, m_imageData, kDBMarkerSize);
        const auto lowByte = static_cast<std::uint8_t>(marker & 0xFF);
        const std::uint8_t version = GetAppInfo()->version;
        if (lowByte == kDBMarker || lowByte == kDBMarkerOlder) {
            // Older versions have shorter item headers: without an upgrade their chain cannot be walked.
            if (upgrade)
                status = AutoUpgradeDB(m_imageData, m_imageSize);
            else if (version != kDBCurrentVersion)
                status = kDBVersionErr;
        } else {
            m_hostOrder = false;
            // Files of the opposite order are never upgraded, so they must be current; and a marker that reads
            // as neither order is no database file.
            const auto highByte = static_cast<std::uint8_t>(marker >> 8);
            if ((highByte != kDBMarker && highByte != kDBMarkerOlder) || lowByte != 0 || version != kDBCurrentVersion)
                status = kDBVersionErr;
        }
    }
    if (status == kDBNoErr) {
        // An upgrade held back for the password keeps the table it converted: the image still has older headers.
        if (!upgradeWaitsForPassword())
            status = LoadDBMap();
        if (status == kDBNoErr)
            LoadExternalIcons();
    }
    m_loadStatus = status;
    return status;
}

OSErr CTessarinDatabase::readImage()
{
    // A database file kept elsewhere behind a link is read and saved at its target; the handle keeps that path.
    OSErr status = DBFileOpen(DBFileResolvedPath(m_path), &m_file);
    if (status != kDBNoErr)
        return status;
    status = DBFileGetCreationDate(m_file, &m_createDate);
    if (status != kDBNoErr)
        return status;
    std::size_t size = 0;
    status = DBFileGetSize(m_file, &size);
    if (status != kDBNoErr)
        return status;
    // Shorter than a marker and an AppInfo block: nothing to read.
    if (size < kDBFirstItemOffset)
        return kDBChainErr;
    // Larger than any block: no database is that large.
    if (size > kMaxHandleSize)
        return kDBMemFullErr;

    UniqueHandle image(NewHandle(size));
    if (!image)
        return MemError();
    {
        const LockedHandle locked(image.get());
        status = DBFileReadAt(m_file, 0, locked.data(), size);
    }
    if (status != kDBNoErr)
        return status;
    holdImage(std::move(image));
    return kDBNoErr;
}

void CTessarinDatabase::holdImage(UniqueHandle image)
{
    m_image = std::move(image);
    // Locked for as long as it is held: the table points into it.
    m_imageData = static_cast<std::uint8_t*>(MemHandleLock(m_image.get()));
    m_imageSize = GetHandleSize(m_image.get());
}

OSErr CTessarinDatabase::LoadDBMap()
{
    m_count = 0;
    std::size_t offset = kDBFirstItemOffset;
    while (offset < m_imageSize) {
        // Each header and body must lie wholly inside the image before the item enters the table.
        if (m_imageSize - offset < kDBItemHeaderSize)
            return kDBChainErr;
        auto* item = reinterpret_cast<DBRecord*>(m_imageData + offset);
        if (!m_hostOrder)
            SwapDBRecordHeader(item);
        const std::size_t itemSize = DBRecordSize(item);
        if (itemSize > m_imageSize - offset)
            return kDBChainErr;
        if (const OSErr status = appendTableEntry(item); status != kDBNoErr)
            return status;
        offset += itemSize;
    }
    return kDBNoErr;
}

void CTessarinDatabase::LoadExternalIcons()
{
    m_externalIcons.reset();
    const std::optional<std::string> name = iconFileNameOf(GetAppInfo());
    if (!name || name->empty())
        return;

    auto icons = std::unique_ptr<CIconResourceList>(new (std::nothrow) CIconResourceList);
    if (!icons)
        return;
    const std::string path = DBFileFolderOf(m_path) + "/" + *name;
    // Made from the file system's bytes, which the C-string view gives back unchanged.
    icons->LoadIcons(nullptr, CString(path.c_str()));
    m_externalIcons = std::move(icons);
}

std::optional<std::string> CTessarinDatabase::iconFileNameOf(const DBAppInfoRecord* appInfo)
{
    if (!appInfo)
        return std::string();
    const std::size_t length = strnlen(appInfo->iconFileName, kDBIconFileNameSize);
    const std::string name(appInfo->iconFileName, length);
    if (length == kDBIconFileNameSize || name.find('/') != std::string::npos || name == "." || name == "..")
        return std::nullopt;
    return name;
}

bool CTessarinDatabase::isInImage(const DBRecord* item) const
{
    const auto* address = reinterpret_cast<const std::uint8_t*>(item);
    return std::greater_equal<const std::uint8_t*>()(address, m_imageData)
        && std::less<const std::uint8_t*>()(address, m_imageData + m_imageSize);
}

OSErr CTessarinDatabase::appendTableEntry(DBRecord* item)
{
    if (m_count == m_capacity) {
        if (m_capacity >= kDBMaxItems)
            return kDBMemFullErr;
        const std::uint16_t capacity = std::min<std::uint16_t>(m_capacity + kDBTableGrowth, kDBMaxItems);
        const std::size_t bytes = std::size_t(capacity) * sizeof(DBRecord*);
        // The table's block is locked while held, so m_entries stays valid; it is unlocked only to grow.
        if (!m_table) {
            m_table.reset(NewHandle(bytes));
            if (!m_table)
                return kDBMemFullErr;
        } else {
            HUnlock(m_table.get());
            SetHandleSize(m_table.get(), bytes);
            const OSErr grown = MemError();
            m_entries = static_cast<DBRecord**>(MemHandleLock(m_table.get()));
            if (grown != kMemNoErr)
                return kDBMemFullErr;
        }
        m_entries = static_cast<DBRecord**>(MemHandleLock(m_table.get()));
        m_capacity = capacity;
    }
    m_entries[m_count++] = item;
    return kDBNoErr;
}

void CTessarinDatabase::releaseTable()
{
    m_table.reset();
    m_entries = nullptr;
    m_count = 0;
    m_capacity = 0;
}
