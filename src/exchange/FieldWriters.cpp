#include "exchange/FieldWriters.h"

#include "exchange/QRFFormat.h"
#include "exchange/TextTokenizer.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

namespace {

// Readers skip white space before a value, and some after it, so a value that begins or ends with any is quoted
// to come back whole.
bool needsQuotes(std::string_view text, bool keepLineFeeds)
{
    if (!text.empty() && (IsWhiteSp(text.front()) || IsWhiteSp(text.back())))
        return true;
    return text.find_first_of(keepLineFeeds ? ",\"\r\n" : ",\"\r") != std::string_view::npos;
}

} // namespace

void WriteString(std::string& out, std::string_view text)
{
    out.append(text);
}

void WriteChar(std::string& out, char c)
{
    out.push_back(c);
}

void WriteBool(std::string& out, bool flag, bool comma)
{
    out.append(flag ? kTrueString : kFalseString);
    if (comma)
        out.push_back(kComma);
}

void WriteNumber(std::string& out, unsigned long number, bool comma)
{
    char digits[24];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, result.ptr);
    if (comma)
        out.push_back(kComma);
}

namespace {

// FormatCSVField's rule, appending; with `lineBreaksAsCRLF` each line break (CR, LF or CR LF) is written as CR LF.
void appendCSVField(std::string& out, std::string_view source, std::size_t size, bool lineBreaksAsCRLF = false)
{
    const bool quoted = needsQuotes(source, lineBreaksAsCRLF);
    const std::size_t frame = (quoted ? 2 : 0) + 1; // the quotes and the terminating zero
    if (size < frame)
        return;
    const std::size_t room = size - frame;
    if (quoted)
        out.push_back('"');
    const std::size_t contentStart = out.size();
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        std::string_view piece(&source[i], 1);
        if (c == '"') {
            piece = "\"\"";
        } else if (lineBreaksAsCRLF && (c == '\r' || c == '\n')) {
            if (c == '\r' && i + 1 < source.size() && source[i + 1] == '\n')
                ++i;
            piece = "\r\n";
        } else if (c == '\n') {
            continue;
        }
        if (out.size() - contentStart + piece.size() > room)
            break;
        out.append(piece);
    }
    if (quoted)
        out.push_back('"');
}

} // namespace

void FormatCSVField(std::string_view source, std::string& out, std::size_t size)
{
    out.clear();
    appendCSVField(out, source, size);
}

void WriteCSVExportValue(std::string& out, std::string_view text)
{
    appendCSVField(out, text, kNoFieldSizeLimit, true);
}

void WriteFieldString(std::string& out, const BLOWFISH_CTX* cipher, std::string_view text)
{
    if (!cipher) {
        appendCSVField(out, text, kNoFieldSizeLimit);
        return;
    }
    // The enciphered length is the next multiple of 8 above the text's, so at least one zero byte ends it. The
    // value is enciphered in one pass over a reused buffer, wiped after use.
    const std::size_t length = (text.size() / kBlowfishBlockSize + 1) * kBlowfishBlockSize;
    thread_local std::vector<std::uint8_t> scratch;
    if (scratch.size() < length) {
        OPENSSL_cleanse(scratch.data(), scratch.size());
        scratch.assign(length, 0);
    }
    if (!text.empty())
        std::memcpy(scratch.data(), text.data(), text.size());
    std::memset(scratch.data() + text.size(), 0, length - text.size());
    for (std::size_t offset = 0; offset < length; offset += kBlowfishPieceSize) {
        const auto piece = static_cast<std::uint16_t>(std::min<std::size_t>(kBlowfishPieceSize, length - offset));
        Blowfish(cipher, scratch.data() + offset, piece, 1);
    }
    WriteHexBytes(out, scratch.data(), length, false);
    OPENSSL_cleanse(scratch.data(), length);
}
