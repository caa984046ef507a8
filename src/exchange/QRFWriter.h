#pragma once

// qRF text straight from the record database file: the backups (version 4.0 under the database's own key) and the
// text that copying records puts on the pasteboard (plain version 3.0). Lines end with CR. Records are read through
// deciphered copies that are wiped after use; no item pointer is kept past one call.

#include "exchange/ExchangeCodes.h"
#include "exchange/ExportContext.h"

#include "portable/Blowfish.h"
#include "portable/CTessarinDatabase.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The header line of the kind: 4 "Tessarin qRF File -v3.0", 5 "... -v4.0", 1 "Tessarin Export File" (ended by CR
// LF, as the comma-separated export's lines are); for kinds 4 and 5 the password line follows (WriteQRFInfo).
void WriteHeader(std::string& out, int kind, const BLOWFISH_CTX* cipher);
// The password line: with a cipher "T," and the check text's 40 bytes enciphered (80 digits), else "F"; then CR.
void WriteQRFInfo(std::string& out, const BLOWFISH_CTX* cipher);
// The pasteboard's header: the header line of kind 4 or 5, then "F".
void WriteQRFHeader(std::string& out, int kind);

// One type or record line.
struct QRFLine {
    bool isType = false;
    std::uint16_t icon = 0;
    // A type: its name and labels 1 to 10. A record: fields 1 to 10 (the date already converted).
    std::span<const std::string_view> values;
    // Records of kind 5: attachment name, pass key and file id; empty otherwise.
    std::span<const std::string_view> attachment;
    std::uint16_t mask = 0;
    // Records: the ten custom labels, the category and the notes.
    std::span<const std::string_view> labels;
    std::string_view category;
    std::string_view notes;
};
void WriteNextQRFRecord(std::string& out, const QRFLine& line, const BLOWFISH_CTX* cipher);
// A type line: icon, name and labels 1 to 10, mask.
void WriteNextQRFType(std::string& out, std::uint16_t icon, std::span<const std::string_view> nameAndLabels,
    std::uint16_t mask, const BLOWFISH_CTX* cipher);

// Appends the record's line to the block, after a type line when its type differs from the last one written.
OSErr ExportQRFRecord(
    const CTessarinDatabase& database, const DBRecord* record, std::string& block, int kind, ExportContext& context);
// Appends every live record with the chosen writer; the first failure ends it with its code.
OSErr ExportAllRecords(
    const CTessarinDatabase& database, eExportFileType writer, std::string& block, int kind, ExportContext& context);

// Fills the block with a plain qRF text of kind 4 or 5 holding the records found at the item indexes.
// kExportKindErr for another kind.
OSErr ExportQRFRecords(
    const CTessarinDatabase& database, const std::vector<std::uint16_t>& indexes, std::string& block, int kind);

// Writes a qRF file of kind 4 or 5 with every live record (allRecords) or those found at the item indexes,
// enciphered under the database's key when it has a password. kExportKindErr for another kind, writing nothing.
// The first record that cannot be written, or a failed write, ends it with its code and leaves the path as it was.
OSErr ExportQRFFile(const CTessarinDatabase& database, const std::vector<std::uint16_t>* indexes, bool allRecords,
    const std::string& path, int kind);
