#include "portable/CTessarinDatabase.h"

#include "portable/ItemUID.h"
#include "portable/RandomNumber.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>

namespace {

// The icon of a record whose type is missing.
constexpr std::uint16_t kDefaultRecordIcon = 24;

double secondsSince1970()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Draws from the shared stream until the number is neither 0 nor taken.
template <typename Taken> std::uint32_t drawFreeNumber(const Taken& taken)
{
    std::uint32_t number = 0;
    while (number == 0 || taken(number))
        number = CTessarinDatabase::GenratePalmUID();
    return number;
}

// A new unlocked block with the header fields every new item starts from, with room for `bodyRoom` more body bytes.
UniqueHandle newItemBlock(std::uint8_t kind, std::size_t bodyLength, std::size_t bodyRoom = 0)
{
    if (bodyLength > kDBMaxBodySize)
        return UniqueHandle();
    const std::size_t size = kDBItemHeaderSize + bodyLength;
    // Room beyond the largest body is of no use: such a block is never stored.
    UniqueHandle block(NewHandleWithRoom(size, size + std::min(bodyRoom, kDBMaxBodySize - bodyLength)));
    if (!block)
        return block;
    const LockedHandle locked(block.get());
    auto* item = locked.as<DBRecord>();
    item->kind = kind;
    item->bodyLength = static_cast<std::uint16_t>(bodyLength);
    item->timestamp = secondsSince1970();
    item->cloudSync = 1;
    return block;
}

} // namespace

UniqueHandle CTessarinDatabase::NewEmptyRecord(std::uint8_t kind, std::size_t textRoom)
{
    UniqueHandle block = newItemBlock(kind, kDBEmptyBodySize, textRoom);
    if (!block)
        return block;
    // The block is zero-filled, so the 13 strings are already empty.
    const LockedHandle locked(block.get());
    SetRandomChars(DBRecordBody(locked.as<DBRecord>()) + kDBEmptyBodyStringCount, kDBRandomTailSize);
    return block;
}

UniqueHandle CTessarinDatabase::NewRecord(
    std::uint8_t kind, const std::uint8_t* headerTail, const std::uint8_t* body, std::uint16_t bodyLength)
{
    UniqueHandle block = newItemBlock(kind, bodyLength);
    if (!block)
        return block;
    const LockedHandle locked(block.get());
    auto* item = locked.as<DBRecord>();
    if (headerTail)
        std::memcpy(reinterpret_cast<std::uint8_t*>(item) + offsetof(DBRecord, uid), headerTail,
            kDBItemHeaderSize - offsetof(DBRecord, uid));
    if (body && bodyLength)
        std::memcpy(DBRecordBody(item), body, bodyLength);
    return block;
}

void CTessarinDatabase::SetRandomChars(std::uint8_t* bytes, std::size_t count)
{
    // Filler, not a secret: the shared stream serves, drawn a few numbers at a time (an import fills thousands).
    std::uint32_t numbers[16];
    for (std::size_t done = 0; done < count;) {
        const std::size_t drawn = std::min(count - done, std::size(numbers));
        RandomNumbers(numbers, drawn);
        for (std::size_t i = 0; i < drawn; ++i)
            bytes[done + i] = static_cast<std::uint8_t>(numbers[i] >> 4);
        done += drawn;
    }
}

std::uint32_t CTessarinDatabase::GenratePalmUID()
{
    return RandomNumber();
}

std::uint32_t CTessarinDatabase::NewRecordNumber() const
{
    return drawFreeNumber([this](std::uint32_t number) {
        for (std::uint16_t i = 0; i < m_count; ++i) {
            if (m_entries[i]->recordNumber == number)
                return true;
        }
        return false;
    });
}

std::uint32_t CTessarinDatabase::NewRecordNumber(std::unordered_set<std::uint32_t>& taken) const
{
    if (taken.empty()) {
        for (std::uint16_t i = 0; i < m_count; ++i) {
            // Copied out first: the packed header leaves the field unaligned.
            const std::uint32_t number = m_entries[i]->recordNumber;
            taken.insert(number);
        }
    }
    const std::uint32_t number = drawFreeNumber([&taken](std::uint32_t drawn) { return taken.contains(drawn); });
    taken.insert(number);
    return number;
}

DBRecord* CTessarinDatabase::StoreRecord(
    DBRecord* stored, UniqueHandle newItem, bool markEdited, bool* unchanged, const ReadableBody* storedInClear)
{
    if (unchanged)
        *unchanged = false;
    // Every refusal below returns with `newItem` still held, which releases it.
    const std::size_t size = GetHandleSize(newItem.get());
    if (!isItemSize(size))
        return nullptr;
    // Locked for as long as the item lives, so the table's pointer to it stays valid.
    auto* item = static_cast<DBRecord*>(MemHandleLock(newItem.get()));
    // The block of an item already in the table belongs to the table: it is neither stored twice nor released.
    if (GetRecordIndex(item) != kDBNoPosition) {
        static_cast<void>(newItem.release());
        return nullptr;
    }
    // Without the key of a protected file the plain body would be stored as it is, and read as garbage later.
    if (IsDBEncrypted() && !m_key.keyed)
        return nullptr;
    item->bodyLength = static_cast<std::uint16_t>(size - kDBItemHeaderSize);

    if (stored) {
        const std::uint16_t position = GetRecordIndex(stored);
        if (position == kDBNoPosition)
            return nullptr;
        if (sameBesidesTail(stored, item, size, storedInClear)) {
            if (unchanged)
                *unchanged = true;
            return nullptr;
        }
        replaceTableEntry(position, item);
    } else if (!appendNewItem(item)) {
        return nullptr;
    }
    // The table owns the block from here on.
    static_cast<void>(newItem.release());
    if (markEdited)
        item->attributes |= kDBAttrEdited;
    UnlockRecord(item);
    return item;
}

bool CTessarinDatabase::sameBesidesTail(
    const DBRecord* stored, const DBRecord* item, std::size_t size, const ReadableBody* storedInClear) const
{
    // The header is held in clear, so a replacement with another header (a newer time stamp, another flag) is told
    // apart without deciphering the stored body.
    if (DBRecordSize(stored) != size || std::memcmp(stored, item, kDBItemHeaderSize) != 0)
        return false;
    const std::size_t compared = size - kDBItemHeaderSize - kDBRandomTailSize;
    if (storedInClear)
        return std::memcmp(DBRecordBody(storedInClear->item()), DBRecordBody(item), compared) == 0;
    // Read from a deciphered copy: deciphering the stored item in place would have to encipher it again.
    SecretBuffer room;
    const ReadableBody plain(*this, stored, room);
    return std::memcmp(DBRecordBody(plain.item()), DBRecordBody(item), compared) == 0;
}

bool CTessarinDatabase::ClearRecordCloudSyncFlag(DBRecord* item)
{
    return GetRecordIndex(item) != kDBNoPosition && SetRecordFlags(item, item->attributes, 0);
}

bool CTessarinDatabase::SetRecordFlags(DBRecord* item, std::uint8_t attributes, std::uint16_t cloudSync)
{
    if (GetRecordIndex(item) == kDBNoPosition)
        return false;
    item->attributes = attributes;
    item->cloudSync = cloudSync;
    // Changed in place, so the save must be forced, as it would be for a copy outside the image.
    m_counterSave = true;
    return true;
}

UniqueHandle CTessarinDatabase::CopyStoredRecord(const DBRecord* item) const
{
    if (!item || GetRecordIndex(item) == kDBNoPosition)
        return UniqueHandle();
    const std::size_t size = DBRecordSize(item);
    UniqueHandle copy(NewHandle(size));
    if (!copy)
        return copy;
    const LockedHandle locked(copy.get());
    std::memcpy(locked.as<DBRecord>(), item, size);
    return copy;
}

DBRecord* CTessarinDatabase::RestoreRecord(DBRecord* current, UniqueHandle copy)
{
    const std::uint16_t position = GetRecordIndex(current);
    if (!copy || position == kDBNoPosition)
        return nullptr;
    // The copy is held as the table holds its items (enciphered), so it goes in as it is, locked for as long as
    // it lives like every item of its own block.
    auto* item = static_cast<DBRecord*>(MemHandleLock(copy.get()));
    static_cast<void>(copy.release());
    replaceTableEntry(position, item);
    return item;
}

void CTessarinDatabase::replaceTableEntry(std::uint16_t position, DBRecord* item)
{
    DBRecord* previous = m_entries[position];
    setTableEntry(position, item);
    if (previous != item && !isInImage(previous))
        DisposeHandle(RecoverHandle(previous));
}

bool CTessarinDatabase::DeleteSingleRecord(DBRecord* item)
{
    if (!item || isInImage(item) || GetRecordIndex(item) != kDBNoPosition)
        return false;
    MemHandle block = RecoverHandle(item);
    if (!block)
        return false;
    DisposeHandle(block);
    return true;
}

DBRecord* CTessarinDatabase::SetRecordType(DBRecord* record, const std::uint8_t* typeUID)
{
    DBRecord* changeable = isInImage(record) ? MakeRecordChangeable(record) : record;
    if (!changeable)
        return nullptr;
    DBRecord* type = nullptr;
    const bool found = GetTypeByID(typeUID, &type);
    UID_Copy(changeable->record.typeUID, typeUID);
    changeable->record.iconNumber = found ? type->type.iconNumber : kDefaultRecordIcon;
    changeable->record.fieldMask = found ? type->type.fieldMask : 0;
    changeable->attributes |= kDBAttrEdited;
    return changeable;
}

DBRecord* CTessarinDatabase::SetRecordCategory(DBRecord* record, const std::uint8_t* categoryUID)
{
    DBRecord* changeable = isInImage(record) ? MakeRecordChangeable(record) : record;
    if (!changeable)
        return nullptr;
    UID_Copy(changeable->record.categoryUID, categoryUID);
    changeable->attributes |= kDBAttrEdited;
    return changeable;
}

OSErr CTessarinDatabase::setCloudSyncFlag()
{
    for (std::uint16_t position = 0; position < m_count; ++position)
        m_entries[position]->cloudSync = 1;
    // Changed in place, so the save must be forced.
    m_counterSave = true;
    return SaveDatabase();
}

OSErr CTessarinDatabase::clearCloudSyncFlag()
{
    for (std::uint16_t position = 0; position < m_count; ++position) {
        if (m_entries[position]->cloudSync == 1)
            m_entries[position]->cloudSync = 0;
    }
    m_counterSave = true;
    return SaveDatabase();
}
