#pragma once

// Random syllables for pronounceable passwords, built unit by unit under the digram rules of FIPS PUB 181.

#include "portable/RandomSource.h"

#include <cstdint>

// Units that a syllable left for the next one: when a syllable ends early because its last unit (or last two)
// would start the next syllable better, those units open the next syllable. Lives for one word.
struct SyllableCarry {
    std::uint16_t count = 0; // 0, 1 or 2
    std::uint16_t pair[2] = {0, 0}; // pair[0] the unit being placed; pair[1] the unit before it (count 2)
};

// A random unit: any of the 34 units, or only a vowel when `type` has kUnitVowel.
std::uint16_t random_unit(std::uint8_t type, RandomStream& random);

// Builds one lower-case syllable of 1 to `maxLength` characters into `syllable` (room for maxLength + 1 bytes)
// and its units into `units` (room for maxLength entries); *lastUnit is the index of its last unit. Starts with
// the units carried over from the previous syllable of the word, and may leave some for the next. False when
// `maxLength` is 0 or the random stream failed; the syllable is then empty.
bool get_syllable(char* syllable, std::uint16_t maxLength, std::uint16_t* units, std::uint16_t* lastUnit,
    SyllableCarry& carry, RandomStream& random);
