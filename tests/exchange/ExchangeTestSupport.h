#pragma once

// What the exchange tests share: record database files built from a description and opened, texts held in buffers
// of exactly their size (so a read past the end is an AddressSanitizer finding), deciphering hexadecimal values,
// and the fuzz seeds the tests write when TD_FUZZ_SEEDS names a folder.

#include "support/DatabaseImageBuilder.h"

#include "portable/Blowfish.h"
#include "portable/CTessarinDatabase.h"

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace exchangetest {

// A copy of the bytes in a heap block of exactly their size, without a terminating zero.
class ExactText {
public:
    explicit ExactText(std::string_view text);
    const char* begin() const { return m_bytes.get(); }
    const char* end() const { return m_bytes.get() + m_size; }
    // The text left from a position inside it.
    std::string rest(const char* position) const { return std::string(position, end()); }

private:
    std::unique_ptr<char[]> m_bytes;
    std::size_t m_size;
};

// A database file in a temporary folder, built from the image, loaded, and unlocked with the image's password.
class OpenDatabase {
public:
    explicit OpenDatabase(const dbimage::Image& image);
    CTessarinDatabase& database() { return *m_database; }
    std::string folder() const;
    std::string pathFor(const std::string& name) const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<CTessarinDatabase> m_database;
};

// The Blowfish key of the bytes.
BLOWFISH_CTX KeyFor(std::string_view keyBytes);
// Decodes the upper-case hexadecimal text, deciphers it with the key and answers the text up to the first zero.
std::string Decipher(std::string_view hex, const BLOWFISH_CTX& key);

// The whole file; an empty text when there is none.
std::string ReadWholeFile(const std::string& path);
// Names in the folder.
std::vector<std::string> FolderEntries(const std::string& folder);

// The pieces of the text between separators (the piece after the last one included): the cells of a line whose
// values hold no comma.
std::vector<std::string> SplitAt(const std::string& text, char separator);
// The lines of a text each of which ends with `lineEnd` (the text must end with one).
std::vector<std::string> Lines(const std::string& text, char lineEnd);

// A record as it stands in a database (after an import, say).
struct StoredRecord {
    std::string type;
    std::string typeUID;
    std::string category;
    std::uint16_t icon = 0;
    std::uint16_t mask = 0;
    std::uint32_t number = 0;
    std::vector<std::string> texts; // fields 1 to 10, notes, attachment name and pass key
    std::vector<std::string> labels; // the custom labels, empty when none
};

std::string uidText(const std::uint8_t* uid);
// Every live record in storage order.
std::vector<StoredRecord> storedRecords(CTessarinDatabase& database);

// Writes the text as seed `name` of the fuzz target when TD_FUZZ_SEEDS names a folder: <folder>/<target>/<name>.
void WriteFuzzSeed(const std::string& target, const std::string& name, std::string_view text);

} // namespace exchangetest
