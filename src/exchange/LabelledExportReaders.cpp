// The readers of the exports that hold one "label: value" line per value: CryptInfo, MobileSafe and eWallet.

#include "exchange/OtherExportReaders.h"

#include "exchange/TextTokenizer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// CryptInfo pads the list to this many entries before its note, so the note follows an empty date.
constexpr std::size_t kCryptInfoValuesBeforeNote = 7;
// eWallet takes at most nine labelled values (ten entries with the type name); the note follows an empty date.
constexpr std::size_t kEWalletMaxLabelledEntries = 10;
constexpr std::size_t kEWalletEntriesBeforeNote = 11;

bool labelBeginsWith(std::string_view line, std::string_view label)
{
    return line.substr(0, label.size()) == label;
}

bool labelBeginsWith(const char* position, const char* end, const char* label)
{
    return HasHeader(position, static_cast<std::size_t>(end - position), label);
}

bool hasColon(const char* begin, const char* end)
{
    return std::memchr(begin, ':', static_cast<std::size_t>(end - begin)) != nullptr;
}

// Appends the lines after a labelled value that continue it (those without a colon), each after a CR. With
// `emptyLineEnds` an empty line ends the value (it ends the record as well); otherwise empty lines are passed over.
const char* appendContinuation(const char* position, const char* end, bool emptyLineEnds, std::string& value)
{
    for (;;) {
        const char* next = emptyLineEnds ? position : SkipReturns(position, end);
        if (IsLineEmpty(next, end))
            return position;
        const char* lineEnd = LineEndOf(next, end);
        if (hasColon(next, lineEnd))
            return position;
        value.push_back('\r');
        value.append(next, lineEnd);
        position = SkipLineEnd(lineEnd, end);
    }
}

// Adds the value after the first colon of the line, with its continuation lines, trimmed.
const char* addLabelledValue(
    std::string_view line, const char* position, const char* end, bool emptyLineEnds, ImportEntry* entry)
{
    std::string& value = entry->values.emplace_back(line.substr(line.find(':') + 1));
    position = appendContinuation(position, end, emptyLineEnds, value);
    TrimBuffer(value);
    return position;
}

// Labelled lines up to an empty line or the end of the text; lines without a colon of their own that continue no
// value are passed over. With `padsBeforeNote` a "Note:" line first pads the list (CryptInfo).
const char* readLabelledLines(const char* position, const char* end, bool padsBeforeNote, ImportEntry* entry)
{
    WipedText line;
    while (!IsEndOfText(SkipReturns(position, end), end)) {
        position = GetNextLine(position, end, line.text);
        if (padsBeforeNote && labelBeginsWith(line.text, kCryptNoteLabel)
            && entry->values.size() < kCryptInfoValuesBeforeNote)
            entry->values.resize(kCryptInfoValuesBeforeNote);
        if (line.text.find(':') != std::string::npos)
            position = addLabelledValue(line.text, position, end, true, entry);
        if (IsLineEmpty(position, end))
            break;
    }
    return position;
}

bool startsEWalletRecord(const char* position, const char* end)
{
    return labelBeginsWith(position, end, kEWalletCategoryLabel)
        || labelBeginsWith(position, end, kEWalletCardNameLabel);
}

bool isEWalletNoteLine(std::string_view line)
{
    return std::any_of(std::begin(kEWalletNoteLabels), std::end(kEWalletNoteLabels),
        [&](const char* label) { return labelBeginsWith(line, label); });
}

// The first `count` UTF-8 characters of the text (a character is cut whole or not at all).
std::string firstCharacters(std::string_view text, std::size_t count)
{
    std::size_t length = 0;
    for (std::size_t characters = 0; length < text.size(); ++length) {
        const bool continuation = (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80;
        if (!continuation && characters++ == count)
            break;
    }
    return std::string(text.substr(0, length));
}

std::string eWalletCardType(std::string_view line)
{
    std::string type(line.substr(std::strlen(kEWalletCardTypeLabel)));
    TrimBuffer(type);
    type = firstCharacters(type, kEWalletCardTypeLength);
    TrimBuffer(type);
    return type;
}

// The note of an eWallet record: the first text and every line after it up to the next record, each after a CR.
const char* addEWalletNote(std::string_view first, const char* position, const char* end, ImportEntry* entry)
{
    entry->values.resize(std::max(entry->values.size(), kEWalletEntriesBeforeNote));
    std::string& note = entry->values.emplace_back(first);
    for (const char* next = SkipReturns(position, end); !IsEndOfText(next, end) && !startsEWalletRecord(next, end);
         next = SkipReturns(position, end)) {
        const char* lineEnd = LineEndOf(next, end);
        note.push_back('\r');
        note.append(next, lineEnd);
        position = SkipLineEnd(lineEnd, end);
    }
    TrimBuffer(note);
    return position;
}

} // namespace

const char* ProcessCryptinfoRecord(const char* position, const char* end, ImportEntry* entry)
{
    entry->clear();
    if (labelBeginsWith(position, end, kCryptinfoHeader))
        position = SkipLine(position, end);
    entry->values.emplace_back();
    return readLabelledLines(position, end, true, entry);
}

const char* ProcessMobileSafeRecord(const char* position, const char* end, ImportEntry* entry)
{
    entry->clear();
    if (labelBeginsWith(position, end, kMobileSafeHeader)) {
        position = SkipLine(position, end);
    } else {
        // The record's first line names it and holds no value. Only that line is passed over: an empty line after
        // it still ends the record.
        position = SkipLineEnd(LineEndOf(SkipReturns(position, end), end), end);
    }
    entry->values.emplace_back();
    if (IsLineEmpty(position, end))
        return position;
    return readLabelledLines(position, end, false, entry);
}

const char* ProcessEWalletRecord(const char* position, const char* end, ImportEntry* entry)
{
    entry->clear();
    for (const char* next = SkipReturns(position, end); labelBeginsWith(next, end, kEWalletCategoryLabel);
         next = SkipReturns(position, end))
        position = SkipLine(next, end);
    entry->values.emplace_back();
    WipedText line;
    while (!IsEndOfText(SkipReturns(position, end), end)) {
        position = GetNextLine(position, end, line.text);
        if (labelBeginsWith(line.text, kEWalletCardTypeLabel)) {
            entry->values.front() = eWalletCardType(line.text);
        } else if (!isEWalletNoteLine(line.text) && entry->values.size() < kEWalletMaxLabelledEntries) {
            if (!labelBeginsWith(line.text, kEWalletLabelLabel) && line.text.find(':') != std::string::npos)
                position = addLabelledValue(line.text, position, end, false, entry);
        } else {
            const std::string_view text(line.text);
            const std::string_view first = isEWalletNoteLine(text) ? text.substr(text.find(':') + 1) : text;
            return addEWalletNote(first, position, end, entry);
        }
        if (startsEWalletRecord(SkipReturns(position, end), end))
            break;
    }
    return position;
}
