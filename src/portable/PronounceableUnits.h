#pragma once

// The units (single letters and letter pairs) that pronounceable passwords are built from, and the digram rules
// saying how one unit may follow another, as published in FIPS PUB 181 (Automated Password Generator).

#include <cstdint>

// Flags of a unit.
constexpr std::uint8_t kUnitNoSpecialRule = 0;
constexpr std::uint8_t kUnitAlternateVowel = 0x01; // y: a vowel, but a consonant at the start of a syllable
constexpr std::uint8_t kUnitVowel = 0x02;
constexpr std::uint8_t kUnitNoFinalSplit = 0x04; // e: may end a word silently
constexpr std::uint8_t kUnitNotBeginSyllable = 0x08;

// Flags of a digram (a unit followed by another).
constexpr std::uint8_t kDigramAnyCombination = 0;
constexpr std::uint8_t kDigramNotEnd = 0x01; // the pair cannot end a syllable
constexpr std::uint8_t kDigramEnd = 0x02; // the pair must end a syllable
constexpr std::uint8_t kDigramSuffix = 0x04; // a vowel must follow the pair
constexpr std::uint8_t kDigramIllegalPair = 0x08; // the pair never occurs
constexpr std::uint8_t kDigramPrefix = 0x10; // a vowel must precede the pair
constexpr std::uint8_t kDigramBreak = 0x20; // the pair is split between two syllables
constexpr std::uint8_t kDigramNotBegin = 0x40; // the pair cannot begin a syllable
constexpr std::uint8_t kDigramBegin = 0x80; // the pair must begin a syllable

constexpr std::uint16_t kUnitCount = 34;

struct PronounceableUnit {
    const char* code; // the unit's lower-case letters
    std::uint8_t flags;
};

// a b c d e f g h i j k l m n o p r s t u v w x y z ch gh ph rh sh th wh qu ck, in this order.
extern const PronounceableUnit kUnitRules[kUnitCount];

// Whether unit `unit` carries the rule flag `flag`.
inline bool unitHasFlag(std::uint16_t unit, std::uint8_t flag)
{
    return (kUnitRules[unit].flags & flag) != 0;
}

// kDigramRules[first][second]: the flags of unit `first` followed by unit `second`.
extern const std::uint8_t kDigramRules[kUnitCount][kUnitCount];
