#pragma once

// What one export from the record database file carries from record to record: the cipher of its values, the type
// of the last type line written, the names of types and categories already looked up, and the room in which record
// bodies are deciphered (wiped after each use). Reading a record's texts for the writers.

#include "exchange/ExchangeCodes.h"

#include "portable/Blowfish.h"
#include "portable/CTessarinDatabase.h"
#include "portable/ItemUID.h"
#include "portable/SecretBuffer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

inline constexpr int kExportFieldCount = 10;
// The icon and mask of the type line written for a record whose type is gone.
inline constexpr std::uint16_t kUnfiledTypeIcon = 24;

class ExportContext {
public:
    ExportContext();
    ~ExportContext();
    ExportContext(const ExportContext&) = delete;
    ExportContext& operator=(const ExportContext&) = delete;

    // Values are enciphered with this; null writes them plain.
    const BLOWFISH_CTX* cipher = nullptr;
    // The type of the last type line written; kAllCategories before the first.
    UID lastTypeID{};
    // The localised "Unfiled", as UTF-8.
    std::string unfiled;
    SecretBuffer room;

    // Type lines already written in this export, by type UID: a type's line is the same each time it is written.
    std::unordered_map<std::uint64_t, std::string> typeLines;

    // The name of the live type (category) with the UID, else "Unfiled"; each looked up once per export.
    const std::string& typeName(const CTessarinDatabase& database, const std::uint8_t* uid);
    const std::string& categoryName(const CTessarinDatabase& database, const std::uint8_t* uid);

private:
    using NameTable = std::unordered_map<std::uint64_t, std::string>;
    const std::string& cachedName(
        NameTable& table, const CTessarinDatabase& database, const std::uint8_t* uid, bool isType);
    NameTable m_typeNames;
    NameTable m_categoryNames;
};

// A UID as a key of the context's tables.
std::uint64_t UIDKey(const std::uint8_t* uid);

// Makes the context ready for a new export with the cipher (null: plain).
void PrepExportQRFHandle(ExportContext& context, const BLOWFISH_CTX* cipher);

// The texts of one record body (views into its deciphered copy): fields 1 to 10 (10 the stored date), the notes,
// the attachment name and pass key, and the ten custom labels (empty when the record has none).
struct ExportedRecordTexts {
    std::array<std::string_view, kExportFieldCount> fields;
    std::string_view notes;
    std::string_view attachmentName;
    std::string_view attachmentPassKey;
    bool hasCustomLabels = false;
    std::array<std::string_view, kExportFieldCount> labels;
};

// kDBChainErr when the body does not hold its 13 terminated strings.
OSErr ReadExportedRecordTexts(const ReadableBody& body, ExportedRecordTexts* texts);

// Runs the writer on every live record in storage order (allRecords), or on the live record the iterator finds at
// or after each item index of the list (an index past the last record adds nothing). The first code that is not 0
// ends the walk and is the answer.
using ExportRecordWriter = std::function<OSErr(const DBRecord* record)>;
OSErr ForEachExportedRecord(const CTessarinDatabase& database, const std::vector<std::uint16_t>* indexes,
    bool allRecords, const ExportRecordWriter& writer);

// An export's text, or a piece of it, wiped when it goes.
struct ExportedText {
    std::string bytes;
    ExportedText() = default;
    ExportedText(const ExportedText&) = delete;
    ExportedText& operator=(const ExportedText&) = delete;
    ~ExportedText();
};

// Runs the body; std::bad_alloc becomes kDBMemFullErr.
OSErr ExportGuardingMemory(const std::function<OSErr()>& body);
