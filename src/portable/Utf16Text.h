#pragma once

// Strict conversions between UTF-16 units and UTF-8 bytes, for names that must come back exactly as they went in
// (file names): anything that is not well-formed in its form is refused, never replaced.

#include <string>
#include <string_view>

// False on a lone surrogate.
bool Utf16ToUtf8(std::u16string_view units, std::string& bytes);
// False on bytes that are not well-formed UTF-8 (overlong forms, surrogates and values past U+10FFFF included).
bool Utf8ToUtf16(std::string_view bytes, std::u16string& units);
