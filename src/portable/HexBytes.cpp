#include "portable/HexBytes.h"

namespace {

int hexBytesDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool hexBytesAtEnd(const char* position, const char* end)
{
    return position >= end || *position == '\0';
}

bool hexBytesIsWhite(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

const char* ReadHexBytes(const char* position, const char* end, std::string& bytes)
{
    bytes.clear();
    while (!hexBytesAtEnd(position, end) && hexBytesIsWhite(*position))
        ++position;
    while (!hexBytesAtEnd(position, end) && hexBytesDigitValue(*position) >= 0) {
        const int high = hexBytesDigitValue(*position++);
        if (hexBytesAtEnd(position, end) || hexBytesDigitValue(*position) < 0)
            break;
        const int low = hexBytesDigitValue(*position++);
        bytes.push_back(static_cast<char>(high << 4 | low));
    }
    return position;
}

void EncodeHexDigits(char* destination, const std::uint8_t* bytes, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        destination[2 * i] = sHexString[bytes[i] >> 4];
        destination[2 * i + 1] = sHexString[bytes[i] & 0x0F];
    }
}

void WriteHexBytes(std::string& out, const std::uint8_t* bytes, std::size_t length, bool comma)
{
    const std::size_t start = out.size();
    out.resize(start + 2 * length);
    EncodeHexDigits(out.data() + start, bytes, length);
    if (comma)
        out.push_back(',');
}
