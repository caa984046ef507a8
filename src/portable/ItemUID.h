#pragma once

// The eight-byte item UID of records, types and categories: a 16-bit machine id, a 16-bit sequence number and a
// 32-bit creation time in whole seconds since 2001-01-01 UTC, all big-endian. Its text form is sixteen upper-case
// hexadecimal digits. The routines work on caller-owned buffers and allocate nothing.

#include <cstdint>

using UID = std::uint8_t[8];

// Seconds between 1970-01-01 and 2001-01-01 UTC, the origin of creation times.
inline constexpr std::int64_t kAbsoluteTimeOffset = 978307200;

// Text length of a UID; a C-string buffer needs one byte more.
inline constexpr int kUIDTextLength = 16;

// The Unfiled type and category (also what a type or category filter matches for items whose owner is gone).
inline constexpr UID kUnfiledCategory = {0, 0, 0, 0, 0, 0, 0, 0};
// The filter that matches every type or category; no item carries it.
inline constexpr UID kAllCategories = {0, 0, 0, 0, 0, 0, 0xFF, 0xFF};

void UID_Create(std::uint8_t* uid);
std::uint8_t* UID_Copy(std::uint8_t* destination, const std::uint8_t* source);
bool UID_Equal(const std::uint8_t* a, const std::uint8_t* b);
void UID_SetToNil(std::uint8_t* uid);
bool UID_IsNil(const std::uint8_t* uid);
// True for the built-in UIDs, whose first seven bytes are zero.
bool UID_IsWellKnown(const std::uint8_t* uid);

std::uint16_t UID_CreationLocation(const std::uint8_t* uid);
std::uint16_t UID_CreationSequence(const std::uint8_t* uid);
std::uint32_t UID_CreationTime(const std::uint8_t* uid);

// Writes the 16 digits and a terminating zero into a buffer of at least 17 bytes.
void UID_ToString(const std::uint8_t* uid, char* text);
// Parses 16 characters without validation: 'A'..'F' and '0'..'9' convert; anything else (lower case included)
// gives wrong bytes, as stored data has always been read this way.
void String_ToUID(const char* text, std::uint8_t* uid);

// Current time in whole seconds since 2001-01-01 UTC.
std::int64_t GetCurrentSysTime();
// The current time when it is later than `previous`, else `previous` + 1 (compared unsigned).
std::uint32_t GetCurrentModTime(std::uint32_t previous);
// Ticks of 1/60 second since the system started.
std::uint32_t GetRandomSeed();
// The low 16 bits of the next number of the shared MT19937 generator.
std::uint16_t GetMachineID();

constexpr std::uint16_t SWAP16(std::uint16_t value)
{
    return static_cast<std::uint16_t>((value >> 8) | (value << 8));
}

constexpr std::uint32_t SWAP32(std::uint32_t value)
{
    return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}
