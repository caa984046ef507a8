#include "portable/PronounceableRules.h"
#include "portable/PronounceableSyllable.h"
#include "portable/PronounceableUnits.h"
#include "portable/RandomSource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

RandomSource seededSource(std::uint32_t seed)
{
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine](std::uint32_t& value) {
        value = static_cast<std::uint32_t>((*engine)());
        return true;
    };
}

// "b a k e" -> the unit indexes.
std::vector<std::uint16_t> unitsOf(const std::string& names)
{
    std::vector<std::uint16_t> units;
    std::istringstream in(names);
    std::string name;
    while (in >> name) {
        std::uint16_t index = 0;
        while (index < kUnitCount && name != kUnitRules[index].code)
            ++index;
        EXPECT_LT(index, kUnitCount) << name;
        units.push_back(index);
    }
    return units;
}

TEST(GetRandom, IsTheNextValueModuloTheBound)
{
    struct Case {
        std::uint32_t value;
        std::uint16_t bound;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {3499211612u, 10, 2}, {3499211612u, 34, 20}, {0xFFFFFFFFu, 34, 17}, {305419897u, 6, 1}, {25u, 26, 25},
        {7u, 0, 0}, // no bound: 0 rather than a division by zero
    };
    for (const auto& c : cases) {
        RandomStream random([value = c.value](std::uint32_t& out) {
            out = value;
            return true;
        });
        EXPECT_EQ(get_random(c.bound, random), c.expected) << c.value << " % " << c.bound;
    }
}

TEST(GetRandom, FailedSourceStaysFailedAndGivesZero)
{
    int calls = 0;
    RandomStream random([&calls](std::uint32_t& value) {
        value = 12345;
        return ++calls <= 1;
    });
    EXPECT_EQ(get_random(100, random), 45);
    EXPECT_FALSE(random.failed());
    EXPECT_EQ(get_random(100, random), 0);
    EXPECT_TRUE(random.failed());
    EXPECT_EQ(get_random(100, random), 0);
    EXPECT_EQ(calls, 2); // never asked again once it failed
}

TEST(RandomUnit, DrawsEveryUnitAndOnlyVowelsWhenAsked)
{
    RandomStream random(seededSource(7));
    std::set<std::uint16_t> any;
    std::set<std::uint16_t> vowels;
    for (int i = 0; i < 3000; ++i) {
        any.insert(random_unit(kUnitNoSpecialRule, random));
        const std::uint16_t vowel = random_unit(kUnitVowel, random);
        EXPECT_TRUE(kUnitRules[vowel].flags & kUnitVowel) << kUnitRules[vowel].code;
        vowels.insert(vowel);
    }
    EXPECT_EQ(any.size(), kUnitCount);
    const auto expected = unitsOf("a e i o u y");
    EXPECT_EQ(vowels, std::set<std::uint16_t>(expected.begin(), expected.end()));
}

TEST(PronounceableRules, JudgeUnitRuns)
{
    enum Check { ImproperWord, InitialY, FinalSplit, IllegalPlacement };
    struct Case {
        Check check;
        const char* units;
        int count; // improper_word: units counted; -1 for all
        bool expected;
    };
    const Case cases[] = {
        {ImproperWord, "b a c o n", -1, false},
        {ImproperWord, "a a", -1, true}, // illegal pair across syllables
        {ImproperWord, "a e", 1, false}, // only the counted units are judged
        {ImproperWord, "s t r a", -1, true}, // three consonants
        {ImproperWord, "a i o", -1, true}, // three vowels
        {ImproperWord, "f l y o u", -1, false}, // a y before two vowels is accepted
        {ImproperWord, "ch e ck", -1, false},
        {InitialY, "y c l", -1, true},
        {InitialY, "s t", -1, true}, // no vowel at all
        {InitialY, "y", -1, true},
        {InitialY, "y a", -1, false},
        {InitialY, "b a", -1, false},
        {InitialY, "a", -1, false},
        {FinalSplit, "b l e", -1, true},
        {FinalSplit, "e", -1, true},
        {FinalSplit, "b a k e", -1, false},
        {FinalSplit, "b e d", -1, false},
        {FinalSplit, "b l a", -1, false},
        {IllegalPlacement, "b a", -1, false},
        {IllegalPlacement, "b a c o", -1, true}, // vowels split by a consonant
        {IllegalPlacement, "f a c e", -1, false}, // ... except a final silent e
        {IllegalPlacement, "b e t e s", -1, true},
        {IllegalPlacement, "s t r a", -1, true},
        {IllegalPlacement, "a i e", -1, true},
        {IllegalPlacement, "y e s", -1, false}, // a leading y is a consonant
        {IllegalPlacement, "y a b e", -1, false},
    };
    for (const auto& c : cases) {
        const auto units = unitsOf(c.units);
        ASSERT_FALSE(units.empty());
        const auto last = static_cast<std::uint16_t>(units.size() - 1);
        bool result = false;
        switch (c.check) {
        case ImproperWord:
            result = improper_word(units.data(), static_cast<std::uint16_t>(c.count < 0 ? units.size() : c.count));
            break;
        case InitialY:
            result = have_initial_y(units.data(), last);
            break;
        case FinalSplit:
            result = have_final_split(units.data(), last);
            break;
        case IllegalPlacement:
            result = illegal_placement(units.data(), last);
            break;
        }
        EXPECT_EQ(result, c.expected) << "check " << c.check << " on \"" << c.units << "\"";
    }
}

struct Syllable {
    std::string text;
    std::vector<std::uint16_t> units;
};

bool operator==(const Syllable& a, const Syllable& b)
{
    return a.text == b.text && a.units == b.units;
}

std::vector<Syllable> syllables(std::uint32_t seed, std::uint16_t maxLength, int count)
{
    RandomStream random(seededSource(seed));
    SyllableCarry carry;
    std::vector<Syllable> result;
    for (int i = 0; i < count; ++i) {
        std::vector<char> text(maxLength + 1u, 'x');
        std::vector<std::uint16_t> units(maxLength, 0xFFFF);
        std::uint16_t last = 0xFFFF;
        EXPECT_TRUE(get_syllable(text.data(), maxLength, units.data(), &last, carry, random));
        EXPECT_LT(last, maxLength);
        units.resize(last + 1u);
        result.push_back({text.data(), units});
    }
    return result;
}

TEST(GetSyllable, SpellsItsUnitsWithinTheLengthAndKeepsTheRules)
{
    std::set<std::string> seen;
    for (std::uint16_t maxLength : std::initializer_list<std::uint16_t>{1, 2, 3, 5, 8, 30}) {
        for (std::uint32_t seed = 0; seed < 20; ++seed) {
            for (const auto& syllable : syllables(seed, maxLength, 20)) {
                std::string spelled;
                for (std::size_t i = 0; i < syllable.units.size(); ++i) {
                    ASSERT_LT(syllable.units[i], kUnitCount);
                    spelled += kUnitRules[syllable.units[i]].code;
                    if (i > 0) {
                        EXPECT_FALSE(kDigramRules[syllable.units[i - 1]][syllable.units[i]] & kDigramIllegalPair)
                            << syllable.text;
                    }
                }
                EXPECT_EQ(spelled, syllable.text);
                EXPECT_GE(syllable.text.size(), 1u);
                EXPECT_LE(syllable.text.size(), maxLength);
                EXPECT_FALSE(
                    illegal_placement(syllable.units.data(), static_cast<std::uint16_t>(syllable.units.size() - 1)))
                    << syllable.text;
                seen.insert(syllable.text);
            }
        }
    }
    EXPECT_GT(seen.size(), 200u); // a real variety, not a few fixed syllables
}

TEST(GetSyllable, SameSeedGivesSameSyllables)
{
    EXPECT_EQ(syllables(42, 12, 30), syllables(42, 12, 30));
    EXPECT_NE(syllables(42, 12, 30), syllables(43, 12, 30));
}

TEST(GetSyllable, OneCharacterSyllableIsAVowel)
{
    for (const auto& syllable : syllables(3, 1, 200)) {
        ASSERT_EQ(syllable.units.size(), 1u);
        EXPECT_TRUE(kUnitRules[syllable.units[0]].flags & kUnitVowel) << syllable.text;
    }
}

TEST(GetSyllable, GivesUpWithoutLengthOrRandomness)
{
    char text[8];
    std::uint16_t units[7];
    std::uint16_t last = 99;
    SyllableCarry carry;

    RandomStream random(seededSource(1));
    std::memset(text, 'x', sizeof text);
    EXPECT_FALSE(get_syllable(text, 0, units, &last, carry, random));
    EXPECT_STREQ(text, "");

    for (int goodValues : {0, 1, 4, 20}) {
        int calls = 0;
        RandomStream failing([&calls, goodValues](std::uint32_t& value) {
            value = 0x9E3779B9u * static_cast<std::uint32_t>(calls + 1);
            return calls++ < goodValues;
        });
        bool ok = true;
        for (int i = 0; i < 50 && ok; ++i)
            ok = get_syllable(text, 7, units, &last, carry, failing);
        EXPECT_FALSE(ok) << goodValues;
        EXPECT_STREQ(text, "");
    }
}

TEST(GetSyllable, DropsCarriedUnitsThatNoLongerFit)
{
    // A carry longer than the room left would otherwise never let a syllable form.
    SyllableCarry carry;
    carry.count = 2;
    carry.pair[0] = unitsOf("r")[0];
    carry.pair[1] = unitsOf("ch")[0];
    RandomStream random(seededSource(5));
    char text[3];
    std::uint16_t units[2];
    std::uint16_t last = 0;
    ASSERT_TRUE(get_syllable(text, 2, units, &last, carry, random));
    EXPECT_LE(std::strlen(text), 2u);
}

} // namespace
