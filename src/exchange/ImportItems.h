#pragma once

// Turning the entries of an import text into items of the record database file: types and categories are found by
// name or made, records are built and stored. Each answers a code: 0, or kDBMemFullErr when an item cannot be built
// or stored (what was stored before stays).

#include "exchange/QRFRecordReader.h"

#include "portable/CTessarinDatabase.h"
#include "portable/ItemUID.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class BackupRecordStates;
class ImportedRecordBatches;

// The built-in Web Logins type's UID (TSNUID::kWebLoginUID) as the record database file's bytes, read from that
// text once: the import works on bytes, and a QString cannot be turned into bytes at compile time.
const std::uint8_t* webLoginsTypeUID();
inline constexpr char kWebLoginsName[] = "Web Logins";

// Old attachment file id to the new one, both lower-case hexadecimal ("%0x").
using AttachmentMap = std::map<std::string, std::string>;

// The types and categories one import found or made, by exact name, so each name is looked up in the file once.
struct ImportNames {
    using NameTable = std::unordered_map<std::string, std::array<std::uint8_t, 8>>;
    // Every live type (category) name of the file with its UID once the first name was looked up, and each one the
    // import adds.
    NameTable types;
    NameTable categories;
    bool typesFilled = false;
    bool categoriesFilled = false;
    // The icon and mask of each type a record without a type line took (a look-up walks every item).
    std::map<std::array<std::uint8_t, 8>, std::pair<std::uint16_t, std::uint16_t>> typeLooks;
    // The record numbers in use, filled when the first attached record needs one (a check against the whole table
    // for each would make an import quadratic).
    std::unordered_set<std::uint32_t> recordNumbers;
    // The stored form of each date text met (converting one reads the system's time zone again each time).
    std::unordered_map<std::string, std::string> dates;
    // The Unfiled name in UTF-8, looked up once: every record's type and category name is compared with it.
    std::optional<std::string> unfiledName;
    // Where records go when set: stored in batches (flushed before a new type or category is stored), not one by one.
    ImportedRecordBatches* batches = nullptr;
    // A restore's record states (set only for a backup that has them): the nth record line's record takes the nth
    // entry's ids and marks, and a type or category it makes takes the UID its record had when no live one holds it.
    const BackupRecordStates* states = nullptr;
    // The record lines met so far, skipped ones included.
    std::size_t recordOrdinal = 0;
};

// The type named by values[0]: Unfiled (nil UID, nothing made) for a missing or empty name or "Unfiled" in any
// letter case; a live type of exactly that name; else a new type with the icon, mask and the first `count` values
// as its texts, under UID 0000000000000012 for "Web Logins" in any letter case unless a live type holds that UID.
OSErr FindOrAddType(CTessarinDatabase& database, const std::vector<std::string>& values, std::uint16_t icon,
    std::uint16_t mask, std::size_t count, std::uint8_t* uid, ImportNames* names = nullptr);

// The category of the name: Unfiled for an empty name or "Unfiled" in any letter case; a live category of exactly
// that name; else a new one.
OSErr FindOrAddCategory(
    CTessarinDatabase& database, const std::string& name, std::uint8_t* uid, ImportNames* names = nullptr);

// Builds the record of an entry under the current type (kAllCategories: no type line yet, so values[0] names the
// type) and hands it to names.batches, which must be set, with its attachment's old and new ids. The last value is
// the notes and the one before it the date, read in the medium styles. A record that would hold no text at all is
// passed over (0, nothing stored). A date value no date form reads is kept as it stands; an empty one is the time
// of the import.
OSErr AddRecord(CTessarinDatabase& database, const ImportEntry& entry, const std::uint8_t* typeUID, ImportNames& names);

// Whether an old attachment file id may enter the map: 1 to 8 lower-case hexadecimal digits (it later names a
// file to copy).
bool IsAttachmentFileID(const std::string& id);
