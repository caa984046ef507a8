#pragma once

// Builds record database files from a description, byte by byte and independently of the code under test, so
// tests can write exactly the file they need: either byte order, any version byte, items of every kind, bodies
// from strings, and deliberately wrong lengths for malformed files.
//
// The version byte also chooses the item layout: versions 6 to 9 get the shorter headers of the older files (34
// bytes for 6, 44 for 7 and 8, 54 for 9), every other version the current 62 bytes. A password protects the file:
// the check value becomes the check text enciphered with the password's key, and every body is enciphered.

#include "portable/TessarinDatabaseFormat.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dbimage {

enum class ByteOrder { Little, Big };

ByteOrder HostOrder();
ByteOrder OppositeOrder();

using Bytes = std::vector<std::uint8_t>;
using UIDBytes = std::array<std::uint8_t, 8>;

struct Item {
    std::uint32_t recordNumber = 0;
    std::uint8_t kind = kDBKindRecord;
    std::uint8_t attributes = 0;
    std::uint32_t palmUID = 0;
    double timestamp = 0;
    std::uint16_t cloudSync = 0;
    std::uint16_t reserveFirst = 0;
    std::uint16_t reserveSecond = 0;
    std::uint32_t reserveThird = 0;
    std::uint16_t reserved = 0;
    UIDBytes uid{};
    // Records (kinds 0 and 77).
    UIDBytes typeUID{};
    UIDBytes categoryUID{};
    std::uint16_t iconNumber = 0; // also a type's
    std::uint16_t fieldMask = 0; // also a type's
    std::uint16_t viewCounter = 0;

    // Body strings, each written with its terminating zero, then the random tail.
    std::vector<std::string> strings;
    std::array<std::uint8_t, kDBRandomTailSize> tail{0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x07};
    // Written in place of the real body length, for malformed files.
    std::optional<std::uint16_t> bodyLengthOverride;

    std::size_t BodySize() const;
};

struct Image {
    ByteOrder order = HostOrder();
    std::uint16_t marker = kDBMarker;
    std::uint8_t version = kDBCurrentVersion; // also chooses the item layout (HeaderSize)
    std::uint8_t reserved1 = 0;
    std::uint16_t reserved2 = 0;
    std::uint32_t reserved3 = 0;
    std::uint32_t creationTime = 0;
    std::string iconFileName; // at most 32 bytes; 32 leaves no terminating zero
    std::array<std::uint8_t, kDBCheckValueSize> checkValue{}; // written as given when there is no password
    // Not empty: the file is protected with this password (check value and bodies).
    std::string password;
    std::vector<Item> items;
};

// Bytes in the header of an item of the version: 34, 44, 54 or 62.
std::size_t HeaderSize(std::uint8_t version);

// Bytes of an older header that hold no field; filled with this so that a reader taking them shows.
inline constexpr std::uint8_t kUnusedHeaderByte = 0xEE;

// Items with the 13 strings of an empty body, the first ones given.
Item Record(std::uint32_t recordNumber, std::vector<std::string> fields);
Item Type(const std::string& name, std::vector<std::string> labels = {});
Item Category(const std::string& name);
// A record of a version-6 file: the ten fields and the note (strings 0 to 10, the first ones given), then the
// custom labels directly, with no attachment strings between.
Item Version6Record(std::uint32_t recordNumber, std::vector<std::string> fields, std::vector<std::string> labels = {});

Bytes Build(const Image& image);
// One item's header and body as the image holds them, in the layout of the version, with a plain body.
Bytes BuildItem(const Item& item, ByteOrder order, std::uint8_t version = kDBCurrentVersion);

// The check value of files protected with the password.
std::array<std::uint8_t, kDBCheckValueSize> CheckValueFor(const std::string& password);
// Enciphers (or deciphers) the whole 8-byte blocks of a body in place with the password's key.
void CipherBody(std::uint8_t* body, std::size_t length, const std::string& password, bool encipher);

Bytes ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const Bytes& bytes);

} // namespace dbimage
