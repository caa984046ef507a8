#include "exchange/QRFRecordReader.h"

#include "exchange/ExchangeCodes.h"
#include "exchange/QRFFormat.h"
#include "exchange/TextTokenizer.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>

namespace {

void wipeReadText(std::string& text)
{
    OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}

void wipeReadText(std::vector<std::string>& texts)
{
    for (std::string& text : texts)
        wipeReadText(text);
    texts.clear();
}

// Fields 1 to 10 of a record, as every reader gives them before the notes.
constexpr std::size_t kRecordFields = 10;

// What a version's lines hold.
struct Layout {
    const char* header;
    std::size_t typeValues; // name and labels
    bool typeHasMask;
    std::size_t fields; // of a record
    bool hasAttachment;
    bool hasMaskLabelsCategory; // after the fields (and attachment)
    std::size_t labels;
    bool trims; // names, labels and fields lose trailing white space (plain ones unless quoted); deciphered notes
                // lose LF
};

constexpr Layout kVersion1{kTessarinqRFHeader, 7, false, 6, false, false, 0, false};
constexpr Layout kVersion2{kTessarinqRF2Header, 7, true, 6, false, true, 6, false};
constexpr Layout kVersion3{kTessarinqRF3Header, 11, true, 10, false, true, 10, true};
constexpr Layout kVersion4{kTessarinqRF4Header, 11, true, 10, true, true, 10, false};

// Reads one text value: plain, or hexadecimal deciphered with the cipher up to its first zero byte.
const char* readText(const char* position, const char* end, const BLOWFISH_CTX* cipher, std::string& value)
{
    position = GetNextField(position, end, value);
    if (!cipher)
        return position;
    std::string bytes;
    ReadHexBytes(value.data(), value.data() + value.size(), bytes);
    wipeReadText(value);
    const std::size_t whole = bytes.size() / kBlowfishBlockSize * kBlowfishBlockSize;
    auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
    for (std::size_t offset = 0; offset < whole; offset += kBlowfishPieceSize) {
        const auto piece = static_cast<std::uint16_t>(std::min<std::size_t>(kBlowfishPieceSize, whole - offset));
        Blowfish(cipher, data + offset, piece, 0);
    }
    value.assign(bytes.data(), strnlen(bytes.data(), bytes.size()));
    wipeReadText(bytes);
    return position;
}

const char* readNumber16(const char* position, const char* end, std::uint16_t* number)
{
    int read = 0;
    position = ReadNumber(position, end, &read);
    *number = static_cast<std::uint16_t>(read);
    return position;
}

// Whether the plain value at the position is written in double quotes.
bool qrfValueIsQuoted(const char* position, const char* end)
{
    position = SkipWhiteSp(position, end, false);
    return !IsEndOfText(position, end) && *position == '"';
}

// Reads up to `count` text values into the list, stopping at the end of the line. A plain value in quotes keeps
// its trailing white space even where values are trimmed: the writer quoted it to keep it.
const char* readTexts(const char* position, const char* end, const BLOWFISH_CTX* cipher, std::size_t count, bool trims,
    std::vector<std::string>& texts)
{
    for (std::size_t i = 0; i < count && !IsEndOfLine(position, end); ++i) {
        texts.emplace_back();
        const bool kept = !cipher && qrfValueIsQuoted(position, end);
        position = readText(position, end, cipher, texts.back());
        if (trims && !kept)
            trimwhitespace(texts.back());
    }
    return position;
}

const char* readEntry(
    const Layout& layout, const char* position, const char* end, const BLOWFISH_CTX* cipher, ImportEntry* entry)
{
    entry->clear();
    if (HasHeader(position, static_cast<std::size_t>(end - position), layout.header))
        position = SkipLine(SkipLine(position, end), end);
    position = SkipReturns(position, end);
    if (IsEndOfText(position, end))
        return position;
    position = ReadBool(position, end, &entry->isType);
    if (!IsEndOfLine(position, end))
        position = readNumber16(position, end, &entry->icon);

    if (entry->isType) {
        position = readTexts(position, end, cipher, layout.typeValues, layout.trims, entry->values);
        if (layout.typeHasMask && !IsEndOfLine(position, end))
            position = readNumber16(position, end, &entry->mask);
        return SkipLine(position, end);
    }

    position = readTexts(position, end, cipher, layout.fields, layout.trims, entry->values);
    if (layout.hasAttachment && entry->values.size() == layout.fields)
        position = readTexts(position, end, cipher, 3, false, entry->attachment);
    // Once the line goes on past the fields, everything up to the notes is read, and the notes count even when they
    // are empty, so the date stays the value before them.
    std::string notes;
    const bool hasNotes = !IsEndOfLine(position, end);
    if (hasNotes) {
        if (layout.hasMaskLabelsCategory) {
            position = readNumber16(position, end, &entry->mask);
            position = readTexts(position, end, cipher, layout.labels, false, entry->labels);
            if (!IsEndOfLine(position, end))
                position = readText(position, end, cipher, entry->category);
        }
        if (!IsEndOfLine(position, end))
            position = readText(position, end, cipher, notes);
        if (cipher) {
            // Exports of record objects write the notes' line breaks as VT; plain values read VT as CR.
            std::replace(notes.begin(), notes.end(), kVerticalTab, '\r');
            if (layout.trims)
                notes.erase(std::remove(notes.begin(), notes.end(), '\n'), notes.end());
        }
    }
    // The older versions have no fields 7 to 10: the notes follow three empty fields and an empty date.
    if (hasNotes && layout.fields < kRecordFields)
        entry->values.resize(kRecordFields);
    if (hasNotes)
        entry->values.push_back(std::move(notes));
    wipeReadText(notes);
    return SkipLine(position, end);
}

} // namespace

void ImportEntry::clear()
{
    isType = false;
    icon = 0;
    mask = 0;
    wipeReadText(values);
    wipeReadText(labels);
    wipeReadText(category);
    wipeReadText(attachment);
}

const char* GetNextQRFRecord(const char* position, const char* end, const BLOWFISH_CTX* cipher, ImportEntry* entry)
{
    return readEntry(kVersion1, position, end, cipher, entry);
}

const char* GetNextQRFRecordV2(const char* position, const char* end, const BLOWFISH_CTX* cipher, ImportEntry* entry)
{
    return readEntry(kVersion2, position, end, cipher, entry);
}

const char* GetNextQRFRecordV3(const char* position, const char* end, const BLOWFISH_CTX* cipher, ImportEntry* entry)
{
    return readEntry(kVersion3, position, end, cipher, entry);
}

const char* GetNextQRFRecordV4(const char* position, const char* end, const BLOWFISH_CTX* cipher, ImportEntry* entry)
{
    return readEntry(kVersion4, position, end, cipher, entry);
}
