#pragma once

// Checks that decide whether a run of units (see PronounceableUnits.h) reads as pronounceable, as published in
// FIPS PUB 181. Units are indexes into kUnitRules.

#include <cstdint>

// True when the first `count` units of a word break a rule that spans syllables: an illegal pair, or three
// vowels (not counting a leading y) or three consonants in a row.
bool improper_word(const std::uint16_t* units, std::uint16_t count);

// True when the syllable units[0..lastUnit] has no vowel but perhaps a leading y (as in "ycl"); such a syllable
// cannot start a word.
bool have_initial_y(const std::uint16_t* units, std::uint16_t lastUnit);

// True when the only vowel of units[0..lastUnit] is a final silent e (as in "ble"); such a syllable cannot end a
// word.
bool have_final_split(const std::uint16_t* units, std::uint16_t lastUnit);

// True when the syllable units[0..lastUnit] has vowels split by consonants (but for a final silent e), or three
// vowels or three consonants in a row.
bool illegal_placement(const std::uint16_t* units, std::uint16_t lastUnit);
