#pragma once

// The password generator behind every generated password and attachment pass key.

#include "portable/RandomSource.h"

#include <cstdint>
#include <string_view>

// Option bits; the same bits are stored per user as "passwordGeneratorFlags".
constexpr std::uint16_t kRandomWordLowerCase = 0x01; // a to z
constexpr std::uint16_t kRandomWordUpperCase = 0x02; // A to Z
constexpr std::uint16_t kRandomWordDigits = 0x04; // 0 to 9
constexpr std::uint16_t kRandomWordSymbols = 0x08; // `~!@#$%^&*()-_=+[{]}\|'";:,<.>/?
constexpr std::uint16_t kRandomWordInternational = 0x10; // 26 Option-key letters, as Mac OS Roman bytes
constexpr std::uint16_t kRandomWordPronounceable = 0x20; // syllables, each dressed in the next selected class
constexpr std::uint16_t kRandomWordDefaultFlags = kRandomWordLowerCase | kRandomWordPronounceable;

// The 32 characters of the symbols class, in the generator's order; the strength rating counts the same ones.
inline constexpr std::string_view kRandomWordSymbolSet = "`~!@#$%^&*()-_=+[{]}\\|'\";:,<.>/?";
static_assert(kRandomWordSymbolSet.size() == 32);

// Pronounceable passwords never grow beyond this many characters.
constexpr std::uint16_t kRandomWordMaxPronounceable = 30;

// Writes a zero-terminated password of `length` bytes (pronounceable: min(length, 30)) into `out`, which has room
// for at least length + 1 bytes. The bytes are read as Mac OS Roman text. With none of the five class bits set,
// `out` becomes empty. Answers the number of characters the pronounceable method produced, 0 otherwise.
// If the random stream fails, `out` becomes empty and the answer is 0: an empty password for a non-zero length
// is a failure and must not be used.
std::uint16_t randomword(std::uint16_t length, std::uint16_t flags, char* out, RandomStream& random);

// The same, drawing from the operating system's CSPRNG.
std::uint16_t randomword(std::uint16_t length, std::uint16_t flags, char* out);
