#include "portable/CTessarinDatabase.h"

#include "portable/DebugLogSink.h"
#include "portable/RecordDate.h"
#include "portable/StringTable.h"

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint8_t kOldestUpgradedVersion = 6;

// Where the fields of an older item header lie (offsets 0 to 11 are the same in every version). Header bytes not
// listed here are not carried over, and no older record had an item UID of its own.
struct OlderItemLayout {
    std::size_t headerSize;
    std::size_t reserved; // 16-bit value
    std::size_t itemUID; // types and categories
    std::size_t typeIconNumber; // the type's field mask follows
    std::size_t recordTypeUID;
    std::size_t recordCategoryUID;
    std::size_t recordIconNumber; // the record's field mask follows
};

constexpr OlderItemLayout kVersion6Layout{34, 12, 14, 22, 14, 22, 30};
constexpr OlderItemLayout kVersion7Layout{44, 12, 14, 22, 22, 30, 38}; // also version 8
constexpr OlderItemLayout kVersion9Layout{54, 30, 32, 40, 32, 40, 48};

// The layout of the items of an upgradable version; null for any other.
const OlderItemLayout* layoutOf(std::uint8_t version)
{
    switch (version) {
    case 6:
        return &kVersion6Layout;
    case 7:
    case 8:
        return &kVersion7Layout;
    case 9:
        return &kVersion9Layout;
    default:
        return nullptr;
    }
}

// Body strings of a version-6 record before its custom labels: the ten fields and the note.
constexpr std::uint16_t kVersion6LabelString = 11;
constexpr std::uint16_t kDateString = 9;
// The two attachment strings (name and pass key) the later versions hold before the labels: two zero bytes.
constexpr std::size_t kAttachmentStringsSize = 2;

double upgradeSecondsSince1970()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::uint16_t read16(const std::uint8_t* at)
{
    std::uint16_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

std::uint32_t read32(const std::uint8_t* at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// A new unlocked block holding an older item in the current layout, its body copied as it is.
UniqueHandle upgradedItem(const std::uint8_t* old, const OlderItemLayout& layout, std::uint16_t bodyLength, bool stamp)
{
    UniqueHandle block(NewHandle(kDBItemHeaderSize + bodyLength));
    if (!block)
        return block;
    const LockedHandle locked(block.get());
    auto* item = locked.as<DBRecord>();
    item->recordNumber = read32(old);
    item->kind = old[4];
    item->attributes = old[5];
    item->bodyLength = bodyLength;
    item->palmUID = read32(old + 8);
    item->reserved = read16(old + layout.reserved);
    // Upgraded by a version that syncs with the cloud: every item goes up once.
    if (stamp) {
        item->timestamp = upgradeSecondsSince1970();
        item->cloudSync = 1;
    }
    if (item->kind == kDBKindRecord) {
        std::memcpy(item->record.typeUID, old + layout.recordTypeUID, sizeof item->record.typeUID);
        std::memcpy(item->record.categoryUID, old + layout.recordCategoryUID, sizeof item->record.categoryUID);
        item->record.iconNumber = read16(old + layout.recordIconNumber);
        item->record.fieldMask = read16(old + layout.recordIconNumber + 2);
    } else {
        std::memcpy(item->uid, old + layout.itemUID, sizeof item->uid);
        if (item->kind == kDBKindType) {
            item->type.iconNumber = read16(old + layout.typeIconNumber);
            item->type.fieldMask = read16(old + layout.typeIconNumber + 2);
        }
    }
    std::memcpy(DBRecordBody(item), old + layout.headerSize, bodyLength);
    return block;
}

// On an unlocked block holding a current header and a plain record body in the version-6 layout: inserts the two
// empty attachment strings before the custom labels and rewrites the date field in the record date format (the
// current date when it is empty or unreadable). False when the body does not hold the eleven strings before its
// random tail, or the block cannot grow; the block is then no item to keep.
bool convertVersion6Body(MemHandle block)
{
    const std::size_t size = GetHandleSize(block);
    if (size < kDBItemHeaderSize + kDBRandomTailSize
        || size - kDBItemHeaderSize + kAttachmentStringsSize > kDBMaxBodySize)
        return false;
    const std::size_t bodyLength = size - kDBItemHeaderSize;
    const auto tailStart = static_cast<std::uint16_t>(bodyLength - kDBRandomTailSize);

    std::size_t labels = 0;
    std::string date;
    {
        const LockedHandle locked(block);
        const char* body = locked.as<const char>() + kDBItemHeaderSize;
        const std::uint16_t strings = STNumStrings(body, tailStart);
        if (strings == 0xFFFF || strings < kVersion6LabelString)
            return false;
        labels = static_cast<std::size_t>(STGotoString(body, kVersion6LabelString) - body);
        const std::optional<std::string> converted = convertToLongFormatFromMediumtyle(STGotoString(body, kDateString));
        date = converted ? *converted : createTodaysDate();
    }

    if (MemHandleResize(block, size + kAttachmentStringsSize) != kMemNoErr)
        return false;
    {
        const LockedHandle locked(block);
        char* body = locked.as<char>() + kDBItemHeaderSize;
        std::memmove(body + labels + kAttachmentStringsSize, body + labels, bodyLength - labels);
        std::memset(body + labels, 0, kAttachmentStringsSize);
    }

    if (!STReplaceString(block, kDBItemHeaderSize, kDateString, date.c_str()))
        return false;
    const LockedHandle locked(block);
    locked.as<DBRecord>()->bodyLength = static_cast<std::uint16_t>(GetHandleSize(block) - kDBItemHeaderSize);
    return true;
}

} // namespace

OSErr CTessarinDatabase::AutoUpgradeDB(const std::uint8_t* image, std::size_t size)
{
    // Everything read below lies within the marker and the AppInfo block.
    if (!image || size < kDBFirstItemOffset)
        return kDBChainErr;
    const std::uint16_t marker = read16(image);
    if (marker != kDBMarker && marker != kDBMarkerOlder)
        return kDBVersionErr;
    const std::uint8_t version = image[kDBMarkerSize + offsetof(DBAppInfoRecord, version)];
    if (version == kDBCurrentVersion)
        return kDBNoErr;
    const OlderItemLayout* layout = layoutOf(version);
    if (!layout)
        return kDBVersionErr;
    // Only the image this object has just read, and not mapped yet, is upgraded: another file's image (the
    // import of an older database hands one in) never replaces this database's contents.
    if (image != m_imageData || size != m_imageSize || m_count != 0)
        return kDBVersionErr;

    const bool protectedFile = !MemIsZero(
        image + kDBMarkerSize + offsetof(DBAppInfoRecord, checkValue), static_cast<std::uint16_t>(kDBCheckValueSize));
    // Only version-6 bodies need the plain text; the pending version says which conversion waits. It is set before
    // the records step so that step's save holds back a version-6 file until its bodies are converted.
    if (protectedFile)
        m_pendingUpgradeVersion = version;
    OSErr status = UpgradeAppInfoToCurrent(image, size);
    if (status == kDBNoErr)
        status = UpgradeRecordsToCurrent(version);
    if (status != kDBNoErr)
        m_pendingUpgradeVersion = 0;
    return status;
}

void CTessarinDatabase::UpgradedAppInfo(const std::uint8_t* oldBlock, DBAppInfoRecord* block)
{
    std::memcpy(block, oldBlock, kDBAppInfoSize);
    block->version = kDBCurrentVersion;
    block->reserved2 = 0;
}

OSErr CTessarinDatabase::UpgradeAppInfoToCurrent(const std::uint8_t* image, std::size_t size)
{
    UniqueHandle upgraded(NewHandle(size));
    if (!upgraded)
        return MemError();
    {
        const LockedHandle locked(upgraded.get());
        auto* bytes = locked.as<std::uint8_t>();
        const std::uint16_t marker = kDBMarker;
        std::memcpy(bytes, &marker, kDBMarkerSize);
        DBAppInfoRecord block{};
        UpgradedAppInfo(image + kDBMarkerSize, &block);
        std::memcpy(bytes + kDBMarkerSize, &block, kDBAppInfoSize);
        std::memcpy(bytes + kDBFirstItemOffset, image + kDBFirstItemOffset, size - kDBFirstItemOffset);
    }

    // `image` is the object's own image, released here.
    holdImage(std::move(upgraded));
    // The file must be written even when no item survives the upgrade.
    SetAppInfoModified();
    return kDBNoErr;
}

OSErr CTessarinDatabase::UpgradeRecordsToCurrent(std::uint8_t version)
{
    const OlderItemLayout& layout = *layoutOf(version);
    const bool stamp = version > kOldestUpgradedVersion;
    // Version-6 record bodies of a file in clear are converted at once; enciphered ones wait for the password.
    const bool convertBodies = version == kOldestUpgradedVersion && !IsDBEncrypted();

    std::size_t offset = kDBFirstItemOffset;
    while (offset < m_imageSize) {
        // The header, then the body, must lie wholly inside the image before either is read.
        if (m_imageSize - offset < layout.headerSize)
            break;
        const std::uint8_t* old = m_imageData + offset;
        const std::uint16_t bodyLength = read16(old + 6);
        if (bodyLength > m_imageSize - offset - layout.headerSize)
            break;
        const std::uint8_t kind = old[4];
        const std::uint8_t attributes = old[5];
        if (!(attributes & kDBAttrDeleted)) {
            if (kind != kDBKindRecord && kind != kDBKindType && kind != kDBKindCategory)
                break;
            UniqueHandle block = upgradedItem(old, layout, bodyLength, stamp);
            if (!block)
                return MemError();
            if (convertBodies && kind == kDBKindRecord && !convertVersion6Body(block.get()))
                break;
            // Locked for as long as the item lives, so the table's pointer to it stays valid.
            auto* item = static_cast<DBRecord*>(MemHandleLock(block.get()));
            if (const OSErr status = appendTableEntry(item); status != kDBNoErr)
                return status;
            // The table owns the block from here on.
            static_cast<void>(block.release());
        }
        offset += layout.headerSize + bodyLength;
    }
    // Nothing is written unless every item was read: the older file stays as it was.
    if (offset != m_imageSize)
        return kDBChainErr;
    return SaveDatabase();
}

void CTessarinDatabase::FinishAutoUpgradeDB()
{
    const std::uint16_t pending = std::exchange(m_pendingUpgradeVersion, 0);
    // Versions 7 and later already hold the attachment strings; converting them again would shift every record's
    // strings past its attachment.
    if (pending != kOldestUpgradedVersion || m_loadStatus != kDBNoErr)
        return;
    if (const OSErr status = ConvertDateField6To7(); status != kDBNoErr) {
        // A file written now would record the unconverted bodies as current ones, and no later upgrade could
        // tell them apart. The older file stays as it is, and the status stops every later write of this load.
        WriteDebugLog(
            "FinishAutoUpgradeDB : a record body could not be converted : " + std::to_string(StatusCode(status)));
        m_loadStatus = status;
        return;
    }
    // The upgraded file was held back until now; write it at once, as every other upgrade is.
    if (const OSErr status = SaveDatabase(); status != kDBNoErr)
        WriteDebugLog(
            "FinishAutoUpgradeDB : the upgraded file could not be written : " + std::to_string(StatusCode(status)));
}

bool CTessarinDatabase::upgradeWaitsForPassword() const
{
    return m_pendingUpgradeVersion == kOldestUpgradedVersion;
}

OSErr CTessarinDatabase::ConvertDateField6To7()
{
    // Every body is converted before any is stored, so a malformed one leaves all of them as they were.
    struct Converted {
        DBRecord* item;
        UniqueHandle copy;
    };
    std::vector<Converted> converted;
    for (std::uint16_t position = 0; position < m_count; ++position) {
        DBRecord* item = m_entries[position];
        if (item->kind != kDBKindRecord)
            continue;
        const std::size_t size = DBRecordSize(item);
        UniqueHandle copy(NewHandle(size));
        if (!copy)
            return MemError();
        {
            const LockedRecord plain(*this, item);
            const LockedHandle locked(copy.get());
            std::memcpy(locked.data(), item, size);
        }
        if (!convertVersion6Body(copy.get()))
            return kDBChainErr;
        converted.push_back({item, std::move(copy)});
    }
    for (Converted& c : converted)
        StoreRecord(c.item, std::move(c.copy), true);
    return kDBNoErr;
}
