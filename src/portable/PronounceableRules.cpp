#include "portable/PronounceableRules.h"

#include "portable/PronounceableUnits.h"

bool improper_word(const std::uint16_t* units, std::uint16_t count)
{
    for (std::uint16_t i = 0; i < count; ++i) {
        // Pairs inside a syllable were checked while it was built; pairs across syllables were not.
        if (i != 0 && (kDigramRules[units[i - 1]][units[i]] & kDigramIllegalPair))
            return true;

        if (i >= 2) {
            // A y that ends one syllable before two vowels start the next ("fly-oint") still reads well.
            const bool threeVowels = unitHasFlag(units[i - 2], kUnitVowel)
                && !unitHasFlag(units[i - 2], kUnitAlternateVowel) && unitHasFlag(units[i - 1], kUnitVowel)
                && unitHasFlag(units[i], kUnitVowel);
            const bool threeConsonants = !unitHasFlag(units[i - 2], kUnitVowel)
                && !unitHasFlag(units[i - 1], kUnitVowel) && !unitHasFlag(units[i], kUnitVowel);
            if (threeVowels || threeConsonants)
                return true;
        }
    }
    return false;
}

bool have_initial_y(const std::uint16_t* units, std::uint16_t lastUnit)
{
    int vowels = 0;
    int normalVowels = 0; // vowels other than a y at the very start
    for (std::uint16_t i = 0; i <= lastUnit; ++i) {
        if (unitHasFlag(units[i], kUnitVowel)) {
            ++vowels;
            if (!unitHasFlag(units[i], kUnitAlternateVowel) || i != 0)
                ++normalVowels;
        }
    }
    return vowels <= 1 && normalVowels == 0;
}

bool have_final_split(const std::uint16_t* units, std::uint16_t lastUnit)
{
    int vowels = 0;
    for (std::uint16_t i = 0; i <= lastUnit; ++i) {
        if (unitHasFlag(units[i], kUnitVowel))
            ++vowels;
    }
    return vowels == 1 && unitHasFlag(units[lastUnit], kUnitNoFinalSplit);
}

bool illegal_placement(const std::uint16_t* units, std::uint16_t lastUnit)
{
    int vowels = 0;
    for (std::uint16_t i = 0; i <= lastUnit; ++i) {
        if (i >= 1) {
            // A vowel after a consonant that already follows a vowel splits the syllable, unless it is the
            // final silent e.
            const bool splitVowels = !unitHasFlag(units[i - 1], kUnitVowel) && unitHasFlag(units[i], kUnitVowel)
                && !(unitHasFlag(units[i], kUnitNoFinalSplit) && i == lastUnit) && vowels != 0;
            bool threeInARow = false;
            if (i >= 2) {
                const bool v0 = unitHasFlag(units[i - 2], kUnitVowel);
                const bool v1 = unitHasFlag(units[i - 1], kUnitVowel);
                const bool v2 = unitHasFlag(units[i], kUnitVowel);
                threeInARow = (v0 && v1 && v2) || (!v0 && !v1 && !v2);
            }
            if (splitVowels || threeInARow)
                return true;
        }

        // A y that starts the syllable counts as a consonant.
        if (unitHasFlag(units[i], kUnitVowel) && !(i == 0 && unitHasFlag(units[i], kUnitAlternateVowel)))
            ++vowels;
    }
    return false;
}
