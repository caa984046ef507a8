#pragma once

// Writing exchange values: each writer appends to a growing text, so no value is ever cut. Plain values follow the
// comma-separated rule (FormatCSVField); enciphered ones are Blowfish blocks written as upper-case hexadecimal.

#include "portable/Blowfish.h"
#include "portable/HexBytes.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

void WriteString(std::string& out, std::string_view text);
void WriteChar(std::string& out, char c);
// "T" or "F", then a comma when asked.
void WriteBool(std::string& out, bool flag, bool comma);
// The number in decimal, then a comma when asked.
void WriteNumber(std::string& out, unsigned long number, bool comma);
// WriteHexBytes and EncodeHexDigits live in portable/HexBytes.h.

inline constexpr std::size_t kNoFieldSizeLimit = std::numeric_limits<std::size_t>::max();

// Formats one plain value into `out` (replacing what it held): in double quotes when it holds a comma, a double
// quote or a CR, or begins or ends with white space, each double quote doubled, every LF left out. With a size, the
// result plus a terminating zero never exceeds it: a longer value is cut so that the closing quote still fits (a
// doubled quote is never split).
void FormatCSVField(std::string_view source, std::string& out, std::size_t size = kNoFieldSizeLimit);

// Appends one value of the comma-separated export: FormatCSVField's rule without a size, except that a value holding
// a line break is quoted and each line break (CR, LF or CR LF) is written as CR LF, as RFC 4180 has it: no line
// break is lost, and other programs read the value's lines as lines.
void WriteCSVExportValue(std::string& out, std::string_view text);

// Appends one value: with a cipher, the value's bytes and 1 to 8 zero bytes (to the next multiple of 8 above its
// length) enciphered and written as hexadecimal; without, formatted by FormatCSVField. The clear copy of each block
// is wiped after use.
void WriteFieldString(std::string& out, const BLOWFISH_CTX* cipher, std::string_view text);
