#pragma once

// Reading the type and record lines of qRF texts, one entry at a time, for the four versions. Each reader steps over
// its own header and password line when the position is at them, then over empty lines, and reads one line.
// Enciphered values are decoded from hexadecimal, deciphered and ended at their first zero byte; the clear copies
// are wiped when the entry is cleared or ends.

#include "portable/Blowfish.h"

#include <cstdint>
#include <string>
#include <vector>

// One entry of an import text: a type line or a record, with what its line holds.
struct ImportEntry {
    bool isType = false;
    std::uint16_t icon = 0;
    std::uint16_t mask = 0;
    // A type: name and labels. A record: its values, by the layout its reader gives (qRF readers: fields 1 to 10,
    // then the notes; see each reader).
    std::vector<std::string> values;
    std::vector<std::string> labels;
    std::string category;
    // Attachment name, pass key and old file id; empty when the line names none.
    std::vector<std::string> attachment;

    ImportEntry() = default;
    ImportEntry(const ImportEntry&) = delete;
    ImportEntry& operator=(const ImportEntry&) = delete;
    ~ImportEntry() { clear(); }
    // Wipes and empties every part.
    void clear();
};

// Version 1.0: types carry a name and 6 labels; records 6 fields and, when the line goes on, the notes (given as
// fields 1 to 6, three empty fields, an empty date and the notes).
const char* GetNextQRFRecord(const char* position, const char* end, const BLOWFISH_CTX* cipher, ImportEntry* entry);
// Version 2.0: types a name, 6 labels and a mask; records 6 fields and, when the line goes on, the mask, 6 custom
// labels, the category and the notes (given as fields 1 to 6, three empty fields, an empty date and the notes).
const char* GetNextQRFRecordV2(const char* position, const char* end, const BLOWFISH_CTX* cipher, ImportEntry* entry);
// Version 3.0: types a name, 10 labels and a mask; records 10 fields, the mask, 10 custom labels, the category and
// the notes. Names, labels and fields lose trailing white space (a plain value in quotes keeps it); deciphered notes
// lose their LF bytes.
const char* GetNextQRFRecordV3(const char* position, const char* end, const BLOWFISH_CTX* cipher, ImportEntry* entry);
// Version 4.0: as 3.0 without trimming, with the three attachment values after the fields.
const char* GetNextQRFRecordV4(const char* position, const char* end, const BLOWFISH_CTX* cipher, ImportEntry* entry);
