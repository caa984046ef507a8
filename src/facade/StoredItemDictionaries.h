#pragma once

#include "facade/StoredItemKeys.h"
#include "portable/StringTable.h"

#include <QVariantMap>

#include <cstddef>
#include <cstdint>

struct DBRecord;

// The small conversions between stored items and their dictionaries that do not depend on the open database.
namespace StoredItemDictionaries {

// The 16 upper-case hexadecimal digits of an item UID.
QString uidText(const std::uint8_t* uid);
// Whether the text has the form of an item UID text: 16 hexadecimal digits, in either case.
bool isUIDText(const QString& text);
// The UID of an item UID text (lower-case digits read as upper-case ones). Any other text gives the nil UID (the
// Unfiled type and category) instead of reading past its end or reading other characters as digits.
void uidFromText(const QString& text, std::uint8_t* uid);
// The UID as one number, for look-up tables.
std::uint64_t uidKey(const std::uint8_t* uid);

// Notes keep CR line ends in the file and LF in dictionaries.
QString noteFromStored(QString note);
QString noteForStorage(QString note);

// The current time as records show it in "Field 10", in UTC.
QString modificationDateNow();

// {"Field_Name": label, "Mask": masked}.
QVariantMap fieldDescriptor(const QString& label, bool masked);

// Item text: UTF-8, or Mac OS Roman for bytes that are not valid UTF-8.
QString itemText(const char* bytes, std::size_t length);

// Whether a text the dictionary of a record, type or category would store holds U+0000: its values, note, name,
// labels (a type's, or a record's own) and attachment name and passkey. Stored texts end at a zero byte, so such a
// text would be cut there without a word: it is refused instead.
bool holdsZeroCharacter(const QVariantMap& dictionary);

// The first strings of a body that has been deciphered for reading, by index (found once by the walker). The body
// comes from a file, so nothing is assumed: a string that runs past the end is cut there, and strings past the end
// read as empty.
class BodyStrings {
public:
    explicit BodyStrings(StringWalker strings);

    // Number of strings found (at most the number asked for at construction of `strings`).
    int count() const { return m_count; }
    // The string's bytes and length; an empty string for an index past those found.
    const char* data(int index) const;
    std::size_t size(int index) const;
    QString text(int index) const;

    // Walks at most this many strings; a record body has 13 before its custom label block.
    static constexpr int kMaxStrings = 13;

private:
    const char* m_starts[kMaxStrings] = {};
    std::size_t m_lengths[kMaxStrings] = {};
    int m_count = 0;
};

// The ten labels of a record's custom label block (empty texts where the block has none).
void customLabels(const char* block, std::size_t length, QString labels[kFieldCount]);

} // namespace StoredItemDictionaries
