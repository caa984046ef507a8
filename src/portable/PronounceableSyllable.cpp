#include "portable/PronounceableSyllable.h"

#include "portable/PronounceableRules.h"
#include "portable/PronounceableUnits.h"

#include <cstring>

namespace {

// How often each unit is drawn: every unit once, and the vowels a e i o u y.
constexpr std::uint16_t kAnyUnit[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
    23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33};
constexpr std::uint16_t kVowelUnit[] = {0, 4, 8, 14, 19, 23};

static_assert(sizeof kAnyUnit / sizeof kAnyUnit[0] == kUnitCount);

int codeLength(std::uint16_t unit)
{
    return static_cast<int>(std::strlen(kUnitRules[unit].code));
}

// Carried units that no longer fit would leave no room for a syllable; a word never hands on such units, but
// a caller mixing lengths might.
bool carryFits(const SyllableCarry& carry, std::uint16_t maxLength)
{
    if (carry.count == 0)
        return true;
    int length = codeLength(carry.pair[0]);
    if (carry.count == 2)
        length += codeLength(carry.pair[1]);
    return carry.count <= 2 && carry.pair[0] < kUnitCount && carry.pair[1] < kUnitCount && length <= maxLength;
}

} // namespace

std::uint16_t random_unit(std::uint8_t type, RandomStream& random)
{
    // Asking for a vowel directly saves looping over rejected consonants.
    if (type & kUnitVowel)
        return kVowelUnit[get_random(sizeof kVowelUnit / sizeof kVowelUnit[0], random)];
    return kAnyUnit[get_random(kUnitCount, random)];
}

bool get_syllable(char* syllable, std::uint16_t maxLength, std::uint16_t* units, std::uint16_t* lastUnit,
    SyllableCarry& carry, RandomStream& random)
{
    syllable[0] = '\0';
    *lastUnit = 0;
    if (maxLength == 0)
        return false;
    if (!carryFits(carry, maxLength))
        carry = SyllableCarry();

    const int maxRetries = 4 * maxLength + kUnitCount;
    // The carried units fit the previous syllable, so every attempt at this one starts with them.
    const SyllableCarry held = carry;

    bool ruleBroken = false;
    do {
        int tries = 0;
        carry = held;
        std::size_t textLength = 0;
        syllable[0] = '\0';
        int vowelCount = 0;
        int current = 0;
        int lengthLeft = maxLength;
        bool wantAnotherUnit = true;
        std::uint16_t unit = 0;
        std::uint16_t previous = 0;

        do {
            bool wantVowel = false;
            // Find a unit that fits at this place of the syllable.
            do {
                if (carry.count != 0) {
                    // The first of two carried units was checked with the previous syllable; it goes in as is.
                    if (carry.count == 2) {
                        units[0] = carry.pair[1];
                        if (unitHasFlag(carry.pair[1], kUnitVowel))
                            ++vowelCount;
                        ++current;
                        textLength = std::strlen(kUnitRules[carry.pair[1]].code);
                        std::memcpy(syllable, kUnitRules[carry.pair[1]].code, textLength + 1);
                        lengthLeft -= static_cast<int>(textLength);
                    }
                    unit = carry.pair[0];
                    carry.count = 0;
                } else {
                    unit = random_unit(wantVowel ? kUnitVowel : kUnitNoSpecialRule, random);
                    if (random.failed()) {
                        syllable[0] = '\0';
                        *lastUnit = 0;
                        return false;
                    }
                }

                lengthLeft -= codeLength(unit);
                ruleBroken = lengthLeft < 0;

                if (current == 0) {
                    // A one-unit syllable must be a vowel.
                    if (unitHasFlag(unit, kUnitNotBeginSyllable))
                        ruleBroken = true;
                    else if (lengthLeft == 0) {
                        if (unitHasFlag(unit, kUnitVowel))
                            wantAnotherUnit = false;
                        else
                            ruleBroken = true;
                    }
                } else {
                    const auto allowed = [&](std::uint8_t flag) {
                        return (kDigramRules[units[current - 1]][unit] & flag) != 0;
                    };

                    if (allowed(kDigramIllegalPair) || (allowed(kDigramBreak) && vowelCount == 0)
                        || (allowed(kDigramEnd) && vowelCount == 0 && !unitHasFlag(unit, kUnitVowel)))
                        ruleBroken = true;

                    if (current == 1) {
                        if (allowed(kDigramNotBegin))
                            ruleBroken = true;
                    } else {
                        previous = units[current - 1];
                        const std::uint8_t earlierPair = kDigramRules[units[current - 2]][previous];

                        // A leading y before a pair that begins a syllable would be left alone; a word's last
                        // pair must be able to end it; a break must leave a proper end behind; a prefix pair
                        // needs a vowel before it.
                        if ((current == 2 && allowed(kDigramBegin) && unitHasFlag(units[0], kUnitAlternateVowel))
                            || (allowed(kDigramNotEnd) && lengthLeft == 0)
                            || (allowed(kDigramBreak) && (earlierPair & kDigramNotEnd))
                            || (allowed(kDigramPrefix) && !unitHasFlag(units[current - 2], kUnitVowel)))
                            ruleBroken = true;

                        if (!ruleBroken && unitHasFlag(unit, kUnitVowel)
                            && (lengthLeft > 0 || !unitHasFlag(previous, kUnitNoFinalSplit))) {
                            if (vowelCount > 1 && unitHasFlag(previous, kUnitVowel)) {
                                // No three vowels in one syllable.
                                ruleBroken = true;
                            } else if (vowelCount != 0 && !unitHasFlag(previous, kUnitVowel)) {
                                // Vowel, consonant, vowel: the new vowel opens the next syllable, if what is
                                // left here can end one.
                                if (earlierPair & kDigramNotEnd)
                                    ruleBroken = true;
                                else {
                                    carry.count = 1;
                                    carry.pair[0] = unit;
                                    wantAnotherUnit = false;
                                }
                            }
                        }
                    }

                    if (!ruleBroken && wantAnotherUnit) {
                        if ((vowelCount != 0 && unitHasFlag(unit, kUnitNoFinalSplit) && lengthLeft == 0
                                && !unitHasFlag(previous, kUnitVowel))
                            || allowed(kDigramEnd) || lengthLeft == 0) {
                            wantAnotherUnit = false;
                        } else if (vowelCount != 0 && lengthLeft > 0) {
                            // With a vowel here already, the pair may move to or split off into the next
                            // syllable.
                            if (allowed(kDigramBegin) && current > 1
                                && !(vowelCount == 1 && unitHasFlag(previous, kUnitVowel))) {
                                carry.count = 2;
                                carry.pair[0] = unit;
                                carry.pair[1] = previous;
                                wantAnotherUnit = false;
                            } else if (allowed(kDigramBreak)) {
                                carry.count = 1;
                                carry.pair[0] = unit;
                                wantAnotherUnit = false;
                            }
                        } else if (allowed(kDigramSuffix)) {
                            wantVowel = true;
                        }
                    }
                }

                ++tries;
                if (ruleBroken)
                    lengthLeft += codeLength(unit);
            } while (ruleBroken && tries <= maxRetries);

            if (tries <= maxRetries) {
                // A y that starts the syllable counts as a consonant, so words like "year" can form.
                if (unitHasFlag(unit, kUnitVowel) && (current > 0 || !unitHasFlag(unit, kUnitAlternateVowel)))
                    ++vowelCount;

                switch (carry.count) {
                case 0: {
                    units[current] = unit;
                    const std::size_t length = std::strlen(kUnitRules[unit].code);
                    std::memcpy(syllable + textLength, kUnitRules[unit].code, length + 1);
                    textLength += length;
                    break;
                }
                case 1:
                    --current;
                    break;
                default: {
                    const std::size_t length = std::strlen(kUnitRules[previous].code);
                    textLength -= length;
                    syllable[textLength] = '\0';
                    lengthLeft += static_cast<int>(length);
                    current -= 2;
                    break;
                }
                }
            } else {
                // Too many tries: start the syllable again.
                ruleBroken = true;
            }

            *lastUnit = static_cast<std::uint16_t>(current);
            ++current;
        } while (tries <= maxRetries && wantAnotherUnit);
    } while (ruleBroken || illegal_placement(units, *lastUnit));

    return true;
}
