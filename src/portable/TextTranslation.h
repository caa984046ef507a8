#pragma once

// Conversions of item text and of exchanged text between character sets.

#include <cstdint>

// Character sets of CP_TranslateText; any other value means Windows Latin 1.
inline constexpr std::int32_t kCharSetWindowsLatin1 = 3;
inline constexpr std::int32_t kCharSetShiftJIS = 5;
inline constexpr std::int32_t kCharSetGB2312 = 83;
inline constexpr std::int32_t kCharSetMacRoman = 9000;
inline constexpr std::int32_t kCharSetUTF16 = 9001; // host byte order, no byte order mark
inline constexpr std::int32_t kCharSetUTF8 = 9999;

// Directions of TranslateText.
inline constexpr std::int16_t kTranslateToDesktop = 1; // after an item body has been deciphered
inline constexpr std::int16_t kTranslateToStored = 0; // before it is enciphered again

// Item text is stored and read byte for byte, so this leaves the bytes unchanged.
void TranslateText(char* text, std::uint16_t length, std::int16_t direction);

// Converts the zero-terminated source (a zero 16-bit unit ends UTF-16 source) from one character set into another.
// A non-negative `length` bounds how many source bytes are read. Characters the target lacks become '?'. The result
// is cut to whole characters that fit in `bufferSize` minus one byte (minus two for UTF-16) and zero-terminated.
// Returns the bytes written (UTF-16 units for kCharSetUTF16) without the terminator; 0 when the source does not
// convert.
std::int32_t CP_TranslateText(std::int32_t sourceSet, const char* source, std::int32_t length, std::int32_t targetSet,
    char* buffer, std::int32_t bufferSize);
