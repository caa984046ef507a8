#include "portable/CTessarinDatabase.h"

#include "portable/CString.h"
#include "portable/IconResource.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <utility>

namespace {

// How far ahead of the item being entered the chain walk asks for bytes, and how many it asks for.
constexpr std::size_t kPrefetchDistance = 1024;
constexpr std::size_t kPrefetchSpan = 512;
constexpr std::size_t kCacheLineSize = 64;

} // namespace

OSErr CTessarinDatabase::LoadDatabase(bool upgrade)
{
    // A load starts from nothing: whatever an earlier load held (and any change not saved) is dropped.
    DBFileClose(&m_file);
    releaseImage();
    m_externalIcons.reset();
    m_purgeRequested = m_appInfoModified = m_encryptionChanged = m_counterSave = false;
    m_hostOrder = true;
    // An upgrade left waiting by an earlier load is found again, if the file still needs it, by this load's own.
    m_pendingUpgradeVersion = 0;
    // Until this load fails, an upgrade running inside it may save.
    m_loadStatus = kDBNoErr;

    ChainWalk walk;
    OSErr status = readImage(upgrade, &walk);
    // A head that let the chain be walked during the read has been checked already.
    if (status == kDBNoErr && !walk.active)
        status = checkImageHead(upgrade);
    if (status == kDBNoErr) {
        // An upgrade held back for the password keeps the table it converted: the image still has older headers.
        if (walk.active)
            status = walk.status; // the chain was walked as the file was read
        else if (!upgradeWaitsForPassword())
            status = LoadDBMap();
        if (status == kDBNoErr)
            LoadExternalIcons();
    }
    m_loadStatus = status;
    return status;
}

OSErr CTessarinDatabase::checkImageHead(bool upgrade)
{
    std::uint16_t marker = 0;
    std::memcpy(&marker, m_imageData, kDBMarkerSize);
    const auto lowByte = static_cast<std::uint8_t>(marker & 0xFF);
    const std::uint8_t version = GetAppInfo()->version;
    if (lowByte == kDBMarker || lowByte == kDBMarkerOlder) {
        m_hostOrder = true;
        // Older versions have shorter item headers: without an upgrade their chain cannot be walked.
        if (upgrade)
            return AutoUpgradeDB(m_imageData, m_imageSize);
        return version == kDBCurrentVersion ? kDBNoErr : kDBVersionErr;
    }
    m_hostOrder = false;
    // Files of the opposite order are never upgraded, so they must be current; and a marker that reads as neither
    // order is no database file.
    const auto highByte = static_cast<std::uint8_t>(marker >> 8);
    if ((highByte != kDBMarker && highByte != kDBMarkerOlder) || lowByte != 0 || version != kDBCurrentVersion)
        return kDBVersionErr;
    return kDBNoErr;
}

OSErr CTessarinDatabase::readImage(bool upgrade, ChainWalk* walk)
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

    // Every byte is read into it before any is looked at, so it need not be cleared first.
    UniqueHandle image(NewUnclearedHandle(size));
    if (!image)
        return MemError();
    holdImage(std::move(image));

    // Walking the chain after one read of the whole file would take a cache miss at every item; walked over each
    // slice just read, the headers are still in the cache. A walk that failed waits for the rest of the read, whose
    // failure is the one reported.
    for (std::size_t read = 0; read < m_imageSize;) {
        const std::size_t slice = std::min(kReadSliceSize, m_imageSize - read);
        status = DBFileReadAt(m_file, read, m_imageData + read, slice);
        if (status != kDBNoErr) {
            releaseImage();
            return status;
        }
        const bool headRead = read == 0;
        read += slice;
        // Only a current file's chain can be walked before the upgrade an older one may need.
        if (headRead && GetAppInfo()->version == kDBCurrentVersion && checkImageHead(upgrade) == kDBNoErr) {
            walk->active = true;
            walk->status = startTable();
        }
        if (walk->active && walk->status == kDBNoErr)
            walk->status = mapItems(&walk->offset, read);
    }
    // The chain must end exactly at the end of the file.
    if (walk->active && walk->status == kDBNoErr && walk->offset != m_imageSize)
        walk->status = kDBChainErr;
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
    OSErr status = startTable();
    std::size_t offset = kDBFirstItemOffset;
    if (status == kDBNoErr)
        status = mapItems(&offset, m_imageSize);
    if (status == kDBNoErr && offset != m_imageSize)
        return kDBChainErr;
    return status;
}

OSErr CTessarinDatabase::startTable()
{
    m_count = 0;
    forgetPositions();
    // No item is shorter than its header, so the image cannot hold more items than this.
    return reserveTable((m_imageSize - kDBFirstItemOffset) / kDBItemHeaderSize);
}

OSErr CTessarinDatabase::mapItems(std::size_t* offset, std::size_t available)
{
    std::size_t at = *offset;
    OSErr status = kDBNoErr;
    // Each header and body must lie wholly inside the image before the item enters the table.
    while (at <= available && available - at >= kDBItemHeaderSize) {
        // Where the next header lies is known only from this one, too late for the processor to fetch it ahead of
        // time: the bytes a few items further on are asked for now, while this one is read.
        const std::size_t aheadEnd = std::min(available, at + kPrefetchDistance + kPrefetchSpan);
        for (std::size_t ahead = at + kPrefetchDistance; ahead < aheadEnd; ahead += kCacheLineSize)
            __builtin_prefetch(m_imageData + ahead);
        auto* item = reinterpret_cast<DBRecord*>(m_imageData + at);
        if (!m_hostOrder)
            SwapDBRecordHeader(item);
        const std::size_t itemSize = DBRecordSize(item);
        if (itemSize > m_imageSize - at) {
            status = kDBChainErr;
            break;
        }
        status = appendTableEntry(item);
        if (status != kDBNoErr)
            break;
        at += itemSize;
    }
    *offset = at;
    return status;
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

OSErr CTessarinDatabase::growTable()
{
    if (m_capacity >= kDBMaxItems)
        return kDBMemFullErr;
    // By half its size once that is more than kDBTableGrowth: each growth copies the whole table, so growing by a
    // fixed step made storing many items one after another quadratic.
    return reserveTable(std::size_t(m_capacity) + std::max<std::size_t>(kDBTableGrowth, m_capacity / 2));
}

OSErr CTessarinDatabase::reserveTable(std::size_t capacity)
{
    capacity = std::min<std::size_t>(capacity, kDBMaxItems);
    if (capacity <= m_capacity)
        return kDBNoErr;
    // Not value-initialised: only the first m_count entries are ever read.
    std::unique_ptr<DBRecord*[]> entries(new (std::nothrow) DBRecord*[capacity]);
    if (!entries)
        return kDBMemFullErr;
    std::copy_n(m_entries.get(), m_count, entries.get());
    m_entries = std::move(entries);
    m_capacity = static_cast<std::uint16_t>(capacity);
    return kDBNoErr;
}

void CTessarinDatabase::releaseTable()
{
    m_entries.reset();
    m_count = 0;
    forgetPositions();
    m_capacity = 0;
}
