#include "portable/CTessarinDatabase.h"

#include "portable/ItemUID.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Body strings 0..9 of a type: its name and the labels of fields 1 to 9.
constexpr std::uint16_t kComparedTypeStrings = 10;

// A custom label block of ten empty labels.
constexpr std::uint16_t kEmptyLabelBlockSize = 10;

// The length of the string at `offset` in a body of `limit` bytes, or -1 when it runs past the end.
std::ptrdiff_t stringLength(const std::uint8_t* body, std::size_t limit, std::size_t offset)
{
    if (offset >= limit)
        return -1;
    const void* zero = std::memchr(body + offset, 0, limit - offset);
    return zero ? static_cast<const std::uint8_t*>(zero) - (body + offset) : -1;
}

// Bit i set for each of the first ten strings that differs; a string missing from either body differs.
std::uint16_t differingStrings(const std::uint8_t* a, std::size_t aLength, const std::uint8_t* b, std::size_t bLength)
{
    std::uint16_t bits = 0;
    std::size_t aOffset = 0;
    std::size_t bOffset = 0;
    for (std::uint16_t i = 0; i < kComparedTypeStrings; ++i) {
        const std::ptrdiff_t aSize = stringLength(a, aLength, aOffset);
        const std::ptrdiff_t bSize = stringLength(b, bLength, bOffset);
        if (aSize < 0 || bSize < 0) {
            // Everything from here on is missing from at least one side.
            bits |= static_cast<std::uint16_t>((0x3FF << i) & 0x3FF);
            break;
        }
        if (aSize != bSize || std::memcmp(a + aOffset, b + bOffset, static_cast<std::size_t>(aSize)) != 0)
            bits |= static_cast<std::uint16_t>(1u << i);
        aOffset += static_cast<std::size_t>(aSize) + 1;
        bOffset += static_cast<std::size_t>(bSize) + 1;
    }
    return bits;
}

} // namespace

OSErr CTessarinDatabase::MoveRecordsByType(const std::uint8_t* fromTypeUID, const std::uint8_t* toTypeUID)
{
    return moveRecords(fromTypeUID, toTypeUID, true);
}

OSErr CTessarinDatabase::MoveRecordsByCategory(const std::uint8_t* fromCategoryUID, const std::uint8_t* toCategoryUID)
{
    return moveRecords(fromCategoryUID, toCategoryUID, false);
}

OSErr CTessarinDatabase::moveRecords(const std::uint8_t* fromUID, const std::uint8_t* toUID, bool byType)
{
    // Both UIDs are copied first: either may point into an item that the move replaces.
    UID from;
    UID to;
    UID_Copy(from, fromUID);
    UID_Copy(to, toUID);
    const std::uint8_t* typeFilter = byType ? from : kAllCategories;
    const std::uint8_t* categoryFilter = byType ? kAllCategories : from;
    DBRecord* record = nullptr;
    for (std::uint16_t cursor = 0; GetNextRecordInTypeAndCategory(&cursor, typeFilter, categoryFilter, &record);
         ++cursor) {
        DBRecord* changeable = MakeRecordChangeable(record);
        if (!changeable)
            break;
        UID_Copy(byType ? changeable->record.typeUID : changeable->record.categoryUID, to);
        changeable->attributes |= kDBAttrEdited;
    }
    return kDBNoErr;
}

void CTessarinDatabase::DetermineChanges(MemHandle newType, const DBRecord* storedType, bool* iconChanged,
    std::uint16_t* maskBits, std::uint16_t* labelBits) const
{
    *iconChanged = false;
    *maskBits = 0;
    *labelBits = 0;
    const std::size_t size = GetHandleSize(newType);
    if (!storedType || size < kDBItemHeaderSize)
        return;
    // An item of the table keeps its block locked; any other block is handed back unlocked, as it came.
    const LockedHandle locked(newType);
    const auto* type = locked.as<const DBRecord>();

    *iconChanged = type->type.iconNumber != storedType->type.iconNumber;
    *maskBits = static_cast<std::uint16_t>(type->type.fieldMask ^ storedType->type.fieldMask);
    // The stored body is compared in clear (a deciphered copy), so only real changes count.
    std::vector<std::uint8_t> plain(DBRecordBody(storedType), DBRecordBody(storedType) + storedType->bodyLength);
    if (IsDBEncrypted())
        Blowfish(&m_key, plain.data(), storedType->bodyLength, 0);
    *labelBits = differingStrings(DBRecordBody(type), size - kDBItemHeaderSize, plain.data(), plain.size());
    OPENSSL_cleanse(plain.data(), plain.size());
}

void CTessarinDatabase::PropagateTypeData(const DBRecord* type, bool iconChanged, std::uint16_t maskBits,
    std::uint16_t labelBits, const DBRecord* /*previousType*/)
{
    if (!type || (!iconChanged && maskBits == 0 && labelBits == 0))
        return;
    // Copied first: storing records never touches the type, but the caller's item may live anywhere.
    UID typeUID;
    UID_Copy(typeUID, type->uid);
    const std::uint16_t iconNumber = type->type.iconNumber;
    const std::uint16_t fieldMask = type->type.fieldMask;

    DBRecord* record = nullptr;
    for (std::uint16_t cursor = 0; GetNextRecordInTypeAndCategory(&cursor, typeUID, kAllCategories, &record);
         ++cursor) {
        const std::size_t size = DBRecordSize(record);
        UniqueHandle block(NewHandle(size));
        if (!block)
            return;
        std::uint16_t removed = 0;
        {
            const LockedHandle locked(block.get());
            auto* copy = locked.as<DBRecord>();
            std::memcpy(copy, record, size);
            cipherBody(copy, false);

            if (iconChanged)
                copy->record.iconNumber = iconNumber;
            // Only the mask bits that changed in the type follow it; the record keeps its own choice for the others.
            if (maskBits)
                copy->record.fieldMask =
                    static_cast<std::uint16_t>((fieldMask & maskBits) | (copy->record.fieldMask & ~maskBits));
            if (labelBits) {
                std::uint16_t length = 0;
                const char* labels = GetCustomFieldLabels(copy, &length);
                // A block of ten empty labels says nothing the type does not say.
                if (labels && length == kEmptyLabelBlockSize
                    && std::all_of(labels, labels + length, [](char c) { return c == 0; }))
                    removed = ClearCustomFieldLabels(copy);
            }
        }
        if (removed)
            SetHandleSize(block.get(), size - removed);
        // An unchanged copy is released by StoreRecord.
        StoreRecord(record, std::move(block), true);
    }
}
