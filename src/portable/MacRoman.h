#pragma once

// Mac OS Roman, the system's default C-string encoding: every byte value maps to exactly one character, so
// bytes that are not valid UTF-8 can always be read through it and written back unchanged.

#include <optional>
#include <string>
#include <string_view>

namespace MacRoman {

// The character (a Unicode code point) for one byte.
char32_t decodeByte(unsigned char byte);

// The byte for one character, or nothing when the encoding cannot represent it.
std::optional<unsigned char> encodeChar(char32_t ch);

// Decodes every byte of the text; never fails.
std::u16string decode(std::string_view bytes);

// Encodes UTF-16 text; nothing when a character cannot be represented.
std::optional<std::string> encode(std::u16string_view text);

} // namespace MacRoman
