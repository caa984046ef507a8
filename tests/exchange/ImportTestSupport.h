#pragma once

// What the import tests share: the records, types and categories a database holds after an import, read back
// through the writers' own readers, and dates as the import stores them.

#include "ExchangeTestSupport.h"

#include "exchange/Import.h"

#include "portable/CTessarinDatabase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace exchangetest {

using Texts = std::vector<std::string>;

// Every live type as "name=UID".
Texts TypeNames(CTessarinDatabase& database);
// Every live category's name.
Texts CategoryNames(CTessarinDatabase& database);

// Stands for the date of the import in an expected record's texts.
inline const std::string kImportDate = "<the import date>";

// A record as a test expects it after an import.
struct ExpectedRecord {
    std::string type; // "Unfiled" for the Unfiled type
    std::string category;
    Texts texts; // Fields 1 to 10, the notes, the attachment name and pass key, padded with empty texts
    Texts labels = {}; // the custom labels, padded to ten; none when empty
    std::optional<std::uint16_t> icon = std::nullopt;
    std::optional<std::uint16_t> mask = std::nullopt;
};

// Checks the stored record field by field.
void ExpectRecord(const StoredRecord& stored, const ExpectedRecord& expected, std::size_t index);

// An import of one text and the records it leaves, in item order.
struct ImportCase {
    const char* name;
    int kind;
    std::string text;
    std::vector<ExpectedRecord> records;
};
// Imports the case's text into an empty database and checks every record; writes the text as a seed of the import
// fuzz target (its first byte the kind).
void ExpectImport(const ImportCase& c);

// The date stored for midnight of the day.
std::string Midnight(int year, int month, int day);
// Whether the stored date names today (the time of the import).
bool IsImportDate(const std::string& stored);

// The texts padded with empty ones to the size.
Texts Padded(Texts texts, std::size_t size = 13);

OSErr ImportText(CTessarinDatabase& database, const std::string& text, int kind,
    const std::optional<QString>& password = std::nullopt, AttachmentMap* map = nullptr, QStringList* names = nullptr);

} // namespace exchangetest
