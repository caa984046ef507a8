#pragma once

// Writing the records of an export to its file: formatted side by side on a few threads when there are many, and
// written in order in pieces.

#include "exchange/ExportContext.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Writes an export's text to the file at `path` as WriteExportFileInPieces does: `begin` appends the lines before the
// records, then `append` appends each record's text, in the order ForEachExportedRecord walks them (the first code
// that is not 0 ends the export). Large exports format their records in rounds of shares side by side on a few
// threads, each with a context of its own made ready for `cipher` whose last type is that of the record before the
// share; a round's text is written, in order, while the next round is formatted. The threads only read the database:
// the caller keeps it unchanged meanwhile. The text goes out in pieces of about kExportPieceSize, so it never sits
// whole in memory; each piece is reserved once and wiped once written. std::bad_alloc becomes kDBMemFullErr.
using ExportRecordAppender = std::function<OSErr(const DBRecord* record, ExportContext& context, std::string& text)>;
OSErr WriteExportedRecords(const std::string& path, const CTessarinDatabase& database,
    const std::vector<std::uint16_t>* indexes, bool allRecords, const BLOWFISH_CTX* cipher,
    const std::function<void(std::string& text)>& begin, const ExportRecordAppender& append);

// A piece is closed once it holds this much. One record's text (three bodies of at most 64 KB, in hexadecimal)
// stays well below it, so the room of two pieces never has to grow and leave a copy behind in freed memory.
inline constexpr std::size_t kExportPieceSize = 1024 * 1024;

// The most records of one share formatted on one thread.
inline constexpr std::size_t kExportShareRecords = 1024;
