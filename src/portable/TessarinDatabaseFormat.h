#pragma once

// Byte layout of the record database file: a 16-bit marker, the 84-byte AppInfo block, then the item chain, each
// item a 62-byte header followed by its body. There is no item count, index or checksum; readers walk the chain,
// which must end exactly at the end of the file.
//
// Integers are in the byte order of the machine that wrote the file. The marker tells which: its low-order byte,
// read in host order, is 3 (or 2, written by older versions) in a file of host order. In a file of the opposite
// order the integer fields of each item header are swapped on reading and swapped back on writing, so the file
// keeps its order. The AppInfo block and the timestamp are never swapped.

#include <cstddef>
#include <cstdint>

#include "DatabaseStatus.h"

// The file object's statuses under the names its callers use. Other codes come from the file layer.
inline constexpr OSErr kDBNoErr = DatabaseStatus::NoError;
inline constexpr OSErr kDBFileNotFoundErr = DatabaseStatus::FileNotFound;
inline constexpr OSErr kDBMemFullErr = DatabaseStatus::MemFull;
inline constexpr OSErr kDBChainErr = DatabaseStatus::Chain;
inline constexpr OSErr kDBVersionErr = DatabaseStatus::Version;
inline constexpr OSErr kDBReleasedErr = DatabaseStatus::Released;

// File names.
inline constexpr char kDBFileName[] = "TessarinDataBase.tdb";
inline constexpr char kDBTempFileFormat[] = "temp.%d";

// Marker values (host order) and the current version.
inline constexpr std::uint16_t kDBMarker = 3;
inline constexpr std::uint16_t kDBMarkerOlder = 2;
inline constexpr std::uint8_t kDBCurrentVersion = 10;

// Sizes and offsets.
inline constexpr std::size_t kDBMarkerSize = 2;
inline constexpr std::size_t kDBAppInfoSize = 84;
inline constexpr std::size_t kDBFirstItemOffset = kDBMarkerSize + kDBAppInfoSize; // 86: also an empty file's size
inline constexpr std::size_t kDBItemHeaderSize = 62;
inline constexpr std::size_t kDBIconFileNameSize = 32; // zero-terminated, so at most 31 bytes of name
inline constexpr std::size_t kDBCheckValueSize = 40;
inline constexpr std::size_t kDBRandomTailSize = 7;
inline constexpr std::uint16_t kDBEmptyBodySize = 20; // 13 empty strings and the random tail
inline constexpr std::uint16_t kDBEmptyBodyStringCount = 13;
inline constexpr std::size_t kDBMaxBodySize = 0xFFFF;

// Item table limits: positions are 16-bit, 0xFFFF meaning "not in the table".
inline constexpr std::uint16_t kDBMaxItems = 65000;
inline constexpr std::uint16_t kDBTableGrowth = 1000;
inline constexpr std::uint16_t kDBNoPosition = 0xFFFF;

// Record kind byte.
inline constexpr std::uint8_t kDBKindRecord = 0;
inline constexpr std::uint8_t kDBKindType = 1;
inline constexpr std::uint8_t kDBKindCategory = 2;
inline constexpr std::uint8_t kDBKindLocalOnlyRecord = 77; // 'M'

// Record attribute flags.
inline constexpr std::uint8_t kDBAttrEdited = 0x01;
inline constexpr std::uint8_t kDBAttrDeleted = 0x02;
inline constexpr std::uint8_t kDBAttrAttachmentAdded = 0x04;
inline constexpr std::uint8_t kDBAttrAttachmentRemoved = 0x08;
inline constexpr std::uint8_t kDBAttrLocalOnly = 0x10;
inline constexpr std::uint8_t kDBAttrFavourite = 0x20;
// What deleting sets the whole attribute byte to.
inline constexpr std::uint8_t kDBAttrDeletedAndEdited = kDBAttrDeleted | kDBAttrEdited;

// Items and the AppInfo block sit at any byte offset of the image, so the structures have no padding and an
// alignment of one; the compiler reads their fields byte-safely. A field is used by value: copy it (or write
// +item->field) before handing it to anything that takes a reference or a pointer.
#pragma pack(push, 1)

struct DBAppInfoRecord {
    std::uint8_t version;
    std::uint8_t reserved1; // kept by upgrades
    std::uint16_t reserved2; // zeroed by upgrades
    std::uint32_t reserved3; // kept by upgrades
    std::uint32_t creationTime; // whole seconds since 2001-01-01 UTC
    char iconFileName[kDBIconFileNameSize]; // without extension; empty when none
    std::uint8_t checkValue[kDBCheckValueSize]; // all zero: no master password
};

struct DBRecordPart {
    std::uint8_t typeUID[8];
    std::uint8_t categoryUID[8];
    std::uint16_t iconNumber;
    std::uint16_t fieldMask; // bit i: field i+1 shown masked
    std::uint16_t viewCounter;
};

struct DBTypePart {
    std::uint16_t iconNumber;
    std::uint16_t fieldMask;
    std::uint8_t reserved[18];
};

struct DBCategoryPart {
    std::uint8_t reserved[22];
};

struct DBRecord {
    std::uint32_t recordNumber; // records only; 0 in types and categories
    std::uint8_t kind;
    std::uint8_t attributes;
    std::uint16_t bodyLength; // body bytes after the header, random tail included
    std::uint32_t palmUID;
    double timestamp; // seconds since 1970 of the last change; never swapped
    std::uint16_t cloudSync; // 1: changed since the last upload
    std::uint16_t ReserveFlagFirst;
    std::uint16_t ReserveFlagSecond;
    std::uint32_t ReserveFlagThird;
    std::uint16_t reserved;
    std::uint8_t uid[8];
    union {
        DBRecordPart record; // kinds 0 and 77
        DBTypePart type; // kind 1
        DBCategoryPart category; // kind 2
    };
};

#pragma pack(pop)

static_assert(sizeof(DBAppInfoRecord) == kDBAppInfoSize);
static_assert(sizeof(DBRecord) == kDBItemHeaderSize);
static_assert(offsetof(DBRecord, timestamp) == 12);
static_assert(offsetof(DBRecord, reserved) == 30);
static_assert(offsetof(DBRecord, uid) == 32);
static_assert(offsetof(DBAppInfoRecord, iconFileName) == 12);
static_assert(offsetof(DBAppInfoRecord, checkValue) == 44);

// The body that follows an item's header.
inline std::uint8_t* DBRecordBody(DBRecord* item)
{
    return reinterpret_cast<std::uint8_t*>(item) + kDBItemHeaderSize;
}

inline const std::uint8_t* DBRecordBody(const DBRecord* item)
{
    return reinterpret_cast<const std::uint8_t*>(item) + kDBItemHeaderSize;
}

// Header and body bytes of an item whose header is in host order.
inline std::size_t DBRecordSize(const DBRecord* item)
{
    return kDBItemHeaderSize + item->bodyLength;
}

// Swaps, in place, the integer fields of an item header that an opposite-order file keeps swapped: offsets 0 to 29
// for every kind, the reserved value at 30 for all but local-only records, and the record's icon number, field mask
// and view counter (kind 0) or the type's icon number and field mask (kind 1). Swapping twice restores the header.
void SwapDBRecordHeader(DBRecord* item);
