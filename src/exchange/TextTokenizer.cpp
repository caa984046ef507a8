#include "exchange/TextTokenizer.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Whether `stop` begins at the position (an empty one never does).
bool stopsAt(const char* position, const char* end, std::string_view stop)
{
    return !stop.empty() && static_cast<std::size_t>(end - position) >= stop.size()
        && std::memcmp(position, stop.data(), stop.size()) == 0;
}

// The end of the run of bytes a field takes as they are, quoted or not: up to a quote, comma, line end, vertical
// tab (read as a return) or zero byte.
const char* tokenizerPlainRunEnd(const char* position, const char* end)
{
    while (position < end) {
        const char c = *position;
        if (c == '"' || c == ',' || c == '\r' || c == '\n' || c == '\v' || c == '\0')
            break;
        ++position;
    }
    return position;
}

bool isTrimmed(char c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

} // namespace

bool IsEndOfLine(const char* position, const char* end)
{
    return IsEndOfText(position, end) || isLineEnd(*position);
}

bool IsLineEmpty(const char* position, const char* end)
{
    return IsEndOfLine(position, end);
}

const char* SkipWhiteSp(const char* position, const char* end, bool keepLineEnds)
{
    while (!IsEndOfText(position, end) && IsWhiteSp(*position) && !(keepLineEnds && isLineEnd(*position)))
        ++position;
    return position;
}

const char* SkipReturns(const char* position, const char* end)
{
    while (!IsEndOfText(position, end) && isLineEnd(*position))
        ++position;
    return position;
}

const char* SkipLine(const char* position, const char* end)
{
    return SkipReturns(LineEndOf(position, end), end);
}

const char* LineEndOf(const char* position, const char* end)
{
    while (!IsEndOfLine(position, end))
        ++position;
    return position;
}

const char* SkipLineEnd(const char* position, const char* end)
{
    if (!IsEndOfText(position, end) && *position == '\r')
        ++position;
    if (!IsEndOfText(position, end) && *position == '\n')
        ++position;
    return position;
}

const char* GetNextLine(const char* position, const char* end, std::string& line, std::size_t maxLength)
{
    position = SkipReturns(position, end);
    if (IsEndOfText(position, end))
        return position;
    const char* lineEnd = LineEndOf(position, end);
    line.assign(position, std::min(static_cast<std::size_t>(lineEnd - position), maxLength));
    return SkipLineEnd(lineEnd, end);
}

const char* GetNextField(const char* position, const char* end, std::string& value)
{
    value.clear();
    position = SkipWhiteSp(position, end, false);
    bool quoted = !IsEndOfText(position, end) && *position == '"';
    if (quoted)
        ++position;
    while (!IsEndOfText(position, end)) {
        // Bytes taken as they are go in a run at once: appending them one at a time made reading a long file slow.
        const char* run = tokenizerPlainRunEnd(position, end);
        value.append(position, static_cast<std::size_t>(run - position));
        position = run;
        if (IsEndOfText(position, end))
            break;
        const char c = *position;
        if (quoted && c == '"') {
            if (!IsEndOfText(position + 1, end) && position[1] == '"') {
                value.push_back('"');
                position += 2;
            } else {
                quoted = false;
                ++position;
            }
            continue;
        }
        if (!quoted && (c == ',' || isLineEnd(c)))
            break;
        if (c == '\v') {
            value.push_back('\r');
        } else if (c != '\n') {
            value.push_back(c);
        } else if (quoted && position[-1] != '\r') {
            // A line break written as LF alone (as most programs write it) is the stored line break, CR; the LF
            // of CR LF is dropped.
            value.push_back('\r');
        }
        ++position;
    }
    if (!IsEndOfText(position, end) && *position == ',')
        ++position;
    return SkipWhiteSp(position, end, true);
}

const char* GetNextSpecialField(const char* position, const char* end, std::string& value, std::string_view stop)
{
    value.clear();
    position = SkipWhiteSp(position, end, false);
    while (!IsEndOfText(position, end) && !stopsAt(position, end, stop)) {
        const char c = *position++;
        if (c == ',')
            break;
        if (c != '\n')
            value.push_back(c);
    }
    return position;
}

const char* GetNextField1Password(const char* position, const char* end, std::string& value, std::string_view stop)
{
    value.clear();
    position = SkipWhiteSp(position, end, true);
    while (!IsEndOfLine(position, end) && !stopsAt(position, end, stop)) {
        const char c = *position++;
        if (c == '\t')
            break;
        value.push_back(c);
    }
    return position;
}

bool HasHeader(const char* text, std::size_t length, const char* header)
{
    const std::size_t headerLength = std::strlen(header);
    return length >= headerLength && std::memcmp(text, header, headerLength) == 0;
}

const char* SkipByteOrderMark(const char* text, const char* end)
{
    static constexpr char kMark[] = "\xEF\xBB\xBF";
    constexpr std::size_t kMarkLength = sizeof kMark - 1;
    const bool marked =
        static_cast<std::size_t>(end - text) >= kMarkLength && std::memcmp(text, kMark, kMarkLength) == 0;
    return marked ? text + kMarkLength : text;
}

const char* ReadBool(const char* position, const char* end, bool* flag)
{
    std::string value;
    position = GetNextField(position, end, value);
    *flag = !value.empty() && value.front() == 'T';
    return position;
}

const char* ReadNumber(const char* position, const char* end, int* number)
{
    std::string value;
    position = GetNextField(position, end, value);
    const char* digits = SkipWhiteSp(value.data(), value.data() + value.size(), false);
    const char* last = value.data() + value.size();
    // from_chars takes no plus sign, which atoi does.
    if (digits != last && *digits == '+' && digits + 1 != last && *(digits + 1) != '-')
        ++digits;
    int parsed = 0;
    const std::from_chars_result result = std::from_chars(digits, last, parsed);
    *number = result.ec == std::errc() ? parsed : 0;
    return position;
}

WipedText::~WipedText()
{
    OPENSSL_cleanse(text.data(), text.size());
}

void TrimBuffer(std::string& text)
{
    std::size_t first = 0;
    while (first < text.size() && isTrimmed(text[first]))
        ++first;
    std::size_t last = text.size();
    while (last > first && isTrimmed(text[last - 1]))
        --last;
    text.erase(last);
    text.erase(0, first);
}

void trimwhitespace(std::string& text)
{
    std::size_t last = text.size();
    while (last > 0 && IsWhiteSp(text[last - 1]))
        --last;
    text.resize(last);
}
