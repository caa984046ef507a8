#pragma once

// Scanning exchange texts held whole in memory. Every scanner takes a position and the end of the text and answers
// the position after what it consumed; none reads at or past `end`, and a zero byte ends the text as well (the
// reader's text was a zero-terminated block). Values go into growing strings, so no value or line is ever cut
// except where a caller asks for a limit. The texts are bytes: nothing decodes or checks an encoding.

#include "portable/HexBytes.h"

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

// Space, tab, LF, VT, FF, CR; bytes 0x80 and above never. (Inline, with the end test: scanners ask them of every
// character.)
inline bool IsWhiteSp(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}
// True at the end of the text (or a zero byte).
inline bool IsEndOfText(const char* position, const char* end)
{
    return position >= end || *position == '\0';
}
// True at CR, LF or the end of the text.
bool IsEndOfLine(const char* position, const char* end);
bool IsLineEmpty(const char* position, const char* end);

// Skips white space; with `keepLineEnds` it stops at CR and LF.
const char* SkipWhiteSp(const char* position, const char* end, bool keepLineEnds);
// Skips a run of CR and LF.
const char* SkipReturns(const char* position, const char* end);
// Skips to the next CR or LF, then the run of CR and LF after it.
const char* SkipLine(const char* position, const char* end);
// The position of the line end (CR, LF or the end of the text) at or after the position.
const char* LineEndOf(const char* position, const char* end);
// Steps over one line end at the position: CR, LF or CR LF.
const char* SkipLineEnd(const char* position, const char* end);

inline constexpr std::size_t kNoLengthLimit = std::numeric_limits<std::size_t>::max();

// Skips empty lines, then reads one line (ended by CR, LF or CR LF) into `line`, keeping at most `maxLength`
// characters of it; answers the start of the following line. At the end of the text `line` is left as it was.
const char* GetNextLine(
    const char* position, const char* end, std::string& line, std::size_t maxLength = kNoLengthLimit);

// One comma-separated value: white space (line ends too) skipped; a value in double quotes may hold commas and line
// ends, a doubled double quote standing for one; VT is read as CR, and inside the quotes each line break (CR, LF or
// CR LF) as CR. The comma after the value is consumed, then white space other than CR and LF.
const char* GetNextField(const char* position, const char* end, std::string& value);
// White space skipped, then characters up to a comma (consumed), the start of `stop` (not consumed) or the end; LF is
// dropped, CR kept. An empty `stop` never matches.
const char* GetNextSpecialField(const char* position, const char* end, std::string& value, std::string_view stop);
// White space other than CR and LF skipped, then characters up to a tab (consumed), CR or LF (not consumed), the
// start of `stop` (not consumed) or the end.
const char* GetNextField1Password(const char* position, const char* end, std::string& value, std::string_view stop);

// True when the text is at least as long as the header and begins with it.
bool HasHeader(const char* text, std::size_t length, const char* header);
// The text after a UTF-8 byte-order mark at its start (spreadsheets write one before a CSV file): the mark tells
// the encoding and is no part of the first line. The text itself when it has none.
const char* SkipByteOrderMark(const char* text, const char* end);

// One value read with GetNextField: true when it begins with "T".
const char* ReadBool(const char* position, const char* end, bool* flag);
// One value read with GetNextField, as a decimal integer after optional white space and sign; 0 for text that is no
// number and for a number outside `int`.
const char* ReadNumber(const char* position, const char* end, int* number);
// ReadHexBytes, which the readers use for enciphered values, lives in portable/HexBytes.h.

// A text that may hold a secret, wiped when it goes.
struct WipedText {
    std::string text;
    WipedText() = default;
    WipedText(const WipedText&) = delete;
    WipedText& operator=(const WipedText&) = delete;
    ~WipedText();
};

// Removes leading and trailing tabs, LF, CR and spaces.
void TrimBuffer(std::string& text);
// Removes trailing white space.
void trimwhitespace(std::string& text);
