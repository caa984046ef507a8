#pragma once

// Bytes as upper-case hexadecimal text, two digits per byte, high nibble first: the form the exchange files and the
// handheld sync file give enciphered values.

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr char sHexString[] = "0123456789ABCDEF";

// White space (space, tab, LF, VT, FF, CR) skipped, then pairs of upper-case hexadecimal digits decoded into `bytes`
// (replacing what it held) up to the first other character; a single digit left over is dropped. Reads nothing at
// or past `end`, and a zero byte ends the text as well. Answers the position after what it consumed.
const char* ReadHexBytes(const char* position, const char* end, std::string& bytes);

// Appends each byte as two digits, then a comma when asked.
void WriteHexBytes(std::string& out, const std::uint8_t* bytes, std::size_t length, bool comma);
// The 2 * length digits of the bytes at `destination`.
void EncodeHexDigits(char* destination, const std::uint8_t* bytes, std::size_t length);
