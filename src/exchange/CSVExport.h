#pragma once

// The comma-separated export "Tessarin Export File": a header line, then one line of thirteen plain values per
// record (type name, fields 1 to 9, the date as "MMMM dd,yyyy" or the stored text when it is no date, the notes, the
// category name), lines ending in CR LF; a line break inside a value is written as CR LF too, inside its quotes.
// Custom labels, masks, icons and attachments are not exported.

#include "exchange/ExportContext.h"

#include "portable/CTessarinDatabase.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kCSVValueCount = 12; // before the category

// One line: the twelve values each followed by a comma, the category, CR LF.
void WriteNextRecord(
    std::string& out, std::span<const std::string_view, kCSVValueCount> values, std::string_view category);

// Appends the record's line; kDBChainErr when its body cannot be read (nothing appended).
OSErr ExportCSVRecord(
    const CTessarinDatabase& database, const DBRecord* record, std::string& block, ExportContext& context);

// Writes the file with every live record (allRecords) or those found at the item indexes. The first record that
// cannot be written, or a failed write, ends it with its code and leaves the path as it was.
OSErr ExportCSVFile(const CTessarinDatabase& database, const std::vector<std::uint16_t>* indexes, bool allRecords,
    const std::string& path);
