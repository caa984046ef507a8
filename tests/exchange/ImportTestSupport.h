#pragma once

// What the import tests share: the records, types and categories a database holds after an import, read back
// through the writers' own readers, and dates as the import stores them.

#include "exchange/Import.h"

#include "portable/CTessarinDatabase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace exchangetest {

using Texts = std::vector<std::string>;

// A record as it stands in the database after an import.
struct StoredRecord {
    std::string type;
    std::string typeUID;
    std::string category;
    std::uint16_t icon = 0;
    std::uint16_t mask = 0;
    std::uint32_t number = 0;
    Texts texts; // 0 to 12
    Texts labels; // the custom labels, empty when none
};

std::string UIDText(const std::uint8_t* uid);
// Every record, in item order.
std::vector<StoredRecord> StoredRecords(CTessarinDatabase& database);
// Every live type as "name=UID".
Texts TypeNames(CTessarinDatabase& database);
// Every live category's name.
Texts CategoryNames(CTessarinDatabase& database);

// The date stored for midnight of the day.
std::string Midnight(int year, int month, int day);
// Whether the stored date names today (the time of the import).
bool IsImportDate(const std::string& stored);

// The texts padded with empty ones to the size.
Texts Padded(Texts texts, std::size_t size = 13);

OSErr ImportText(CTessarinDatabase& database, const std::string& text, int kind,
    const std::optional<QString>& password = std::nullopt, AttachmentMap* map = nullptr, QStringList* names = nullptr);

} // namespace exchangetest
