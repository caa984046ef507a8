#include "portable/RandomWord.h"
#include "portable/MacRoman.h"

#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kLower = "abcdefghijklmnopqrstuvwxyz";
const std::string kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string kDigits = "0123456789";
const std::string kSymbols = "`~!@#$%^&*()-_=+[{]}\\|'\";:,<.>/?";
const std::u32string kInternationalLetters = U"å∫ç∂´ƒ©˙ˆ∆˚¬µ˜øπœ®ß†¨√∑≈¥Ω";

std::string internationalBytes()
{
    std::string bytes;
    for (char32_t letter : kInternationalLetters) {
        const auto byte = MacRoman::encodeChar(letter);
        EXPECT_TRUE(byte.has_value());
        bytes += static_cast<char>(byte.value_or(0));
    }
    return bytes;
}

RandomSource seededWordSource(std::uint32_t seed)
{
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine](std::uint32_t& value) {
        value = static_cast<std::uint32_t>((*engine)());
        return true;
    };
}

struct Word {
    std::string text;
    std::uint16_t result = 0;
};

// Gives randomword exactly the room it is promised, so a write past it trips the address sanitizer.
Word generate(std::uint16_t length, std::uint16_t flags, RandomStream& random)
{
    std::vector<char> out(length + 1u, 'x');
    Word word;
    word.result = randomword(length, flags, out.data(), random);
    word.text.assign(out.data());
    return word;
}

Word generate(std::uint16_t length, std::uint16_t flags, std::uint32_t seed)
{
    RandomStream random(seededWordSource(seed));
    return generate(length, flags, random);
}

bool onlyFrom(const std::string& text, const std::string& allowed)
{
    return text.find_first_not_of(allowed) == std::string::npos;
}

TEST(RandomWord, OptionBitsDecideLengthAndCharacters)
{
    struct Case {
        const char* name;
        std::uint16_t flags;
        std::uint16_t length;
        std::size_t expectedLength;
        bool pronounceable; // the result is the length produced, otherwise 0
        std::string allowed;
    };
    const Case cases[] = {
        {"pronounceable alone", 32, 8, 0, false, ""},
        {"no bits", 0, 8, 0, false, ""},
        {"only unknown bits", 0x20 | 0x40 | 0x80, 8, 0, false, ""},
        {"lower case", 1, 8, 8, false, kLower},
        {"upper case", 2, 64, 64, false, kUpper},
        {"digits", 4, 64, 64, false, kDigits},
        {"symbols", 8, 64, 64, false, kSymbols},
        {"international", 16, 64, 64, false, internationalBytes()},
        {"pass key", 7, 20, 20, false, kLower + kUpper + kDigits},
        {"long random word keeps its length", 31, 99, 99, false, ""},
        {"zero length", 7, 0, 0, false, ""},
        {"pronounceable zero length", 33, 0, 0, true, ""},
        {"pronounceable lower case", 33, 8, 8, true, kLower},
        {"pronounceable upper case", 34, 20, 20, true, kUpper},
        {"pronounceable digits", 36, 12, 12, true, kDigits},
        {"pronounceable symbols", 40, 20, 20, true, kSymbols},
        {"pronounceable international", 48, 20, 20, true, internationalBytes()},
        {"pronounceable caps at 30", 33, 99, 30, true, kLower},
        {"pronounceable just above the cap", 63, 31, 30, true, ""},
    };
    for (const auto& c : cases) {
        for (std::uint32_t seed = 0; seed < 20; ++seed) {
            const Word word = generate(c.length, c.flags, seed);
            EXPECT_EQ(word.text.size(), c.expectedLength) << c.name << " seed " << seed;
            EXPECT_EQ(word.result, c.pronounceable ? c.expectedLength : 0u) << c.name << " seed " << seed;
            if (!c.allowed.empty()) {
                EXPECT_TRUE(onlyFrom(word.text, c.allowed)) << c.name << ": " << word.text;
            }
        }
    }
}

TEST(RandomWord, PronounceableWordsHaveExactlyTheCappedLength)
{
    for (std::uint16_t length = 1; length <= 40; ++length) {
        for (std::uint32_t seed = 100; seed < 110; ++seed) {
            const Word word = generate(length, kRandomWordDefaultFlags, seed);
            const std::size_t expected = length < 30 ? length : 30;
            EXPECT_EQ(word.text.size(), expected) << "length " << length << " seed " << seed;
            EXPECT_EQ(word.result, expected);
            EXPECT_TRUE(onlyFrom(word.text, kLower)) << word.text;
        }
    }
}

TEST(RandomWord, SyllablesAlternateLowerAndUpperStartingLower)
{
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
        const std::string mixed = generate(30, 35, seed).text;
        // Upper case costs no random numbers, so the same stream spells the same syllables in lower case.
        std::string lowered = mixed;
        for (char& c : lowered)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(lowered, generate(30, 33, seed).text);

        ASSERT_FALSE(mixed.empty());
        EXPECT_TRUE(std::islower(static_cast<unsigned char>(mixed[0]))) << mixed;
        // Syllables are the runs of one case; a 30-letter word has several, not all of one letter.
        std::size_t runs = 1;
        std::size_t longestRun = 1;
        std::size_t run = 1;
        for (std::size_t i = 1; i < mixed.size(); ++i) {
            if (bool(std::islower(static_cast<unsigned char>(mixed[i])))
                == bool(std::islower(static_cast<unsigned char>(mixed[i - 1])))) {
                longestRun = std::max(longestRun, ++run);
            } else {
                ++runs;
                run = 1;
            }
        }
        EXPECT_GE(runs, 3u) << mixed;
        EXPECT_GE(longestRun, 2u) << mixed;
    }
}

TEST(RandomWord, EachClassGivesExactlyItsCharacters)
{
    // Enough draws that every character of a class appears; read as Mac OS Roman.
    struct Case {
        std::uint16_t flags;
        std::u32string expected;
    };
    const std::u32string symbols(kSymbols.begin(), kSymbols.end());
    const Case cases[] = {
        {1, U"abcdefghijklmnopqrstuvwxyz"},
        {2, U"ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {4, U"0123456789"},
        {8, symbols},
        {16, kInternationalLetters},
    };
    for (const auto& c : cases) {
        const std::u16string text = MacRoman::decode(generate(5000, c.flags, 11).text);
        const std::set<char32_t> seen(text.begin(), text.end());
        EXPECT_EQ(seen, std::set<char32_t>(c.expected.begin(), c.expected.end())) << "flags " << c.flags;
    }
}

TEST(RandomWord, ClassesAppearInProportionToTheirSize)
{
    // The system source, over 60000 characters: the bound is many standard deviations wide.
    const std::map<std::uint16_t, std::string> classes = {
        {1, kLower}, {2, kUpper}, {4, kDigits}, {8, kSymbols}, {16, internationalBytes()}};
    for (std::uint16_t flags : std::initializer_list<std::uint16_t>{7, 24, 31}) {
        constexpr std::uint16_t length = 60000;
        std::vector<char> out(length + 1u);
        randomword(length, flags, out.data());
        const std::string text(out.data());
        ASSERT_EQ(text.size(), length);

        std::size_t total = 0;
        for (const auto& [bit, members] : classes) {
            if (flags & bit)
                total += members.size();
        }
        for (const auto& [bit, members] : classes) {
            std::size_t count = 0;
            for (char c : text)
                count += members.find(c) != std::string::npos;
            const double expected =
                (flags & bit) ? double(length) * static_cast<double>(members.size()) / static_cast<double>(total) : 0.0;
            EXPECT_NEAR(double(count), expected, expected * 0.1) << "flags " << flags << " class " << bit;
        }
    }
}

TEST(RandomWord, FailingSourceGivesEmptyText)
{
    // The source fails at the start, half-way or on the very last value a word would have needed.
    struct Case {
        std::uint16_t flags;
        std::uint16_t length;
    };
    const Case cases[] = {{7, 20}, {16, 40}, {33, 30}, {36, 30}, {60, 30}};
    for (const auto& c : cases) {
        int needed = 0;
        RandomStream counting([engine = std::mt19937(9), &needed](std::uint32_t& value) mutable {
            value = static_cast<std::uint32_t>(engine());
            ++needed;
            return true;
        });
        ASSERT_FALSE(generate(c.length, c.flags, counting).text.empty());

        for (int goodValues : {0, needed / 2, needed - 1}) {
            int calls = 0;
            RandomStream random([engine = std::mt19937(9), &calls, goodValues](std::uint32_t& value) mutable {
                value = static_cast<std::uint32_t>(engine());
                return calls++ < goodValues;
            });
            const Word word = generate(c.length, c.flags, random);
            EXPECT_TRUE(random.failed()) << "flags " << c.flags << " after " << goodValues << " of " << needed;
            EXPECT_EQ(word.text, "") << "flags " << c.flags << " after " << goodValues << " of " << needed;
            EXPECT_EQ(word.result, 0);
        }
    }
}

TEST(RandomWord, SystemSourceWordsDiffer)
{
    std::set<std::string> keys;
    for (int i = 0; i < 20; ++i) {
        char out[21];
        randomword(20, 7, out);
        keys.insert(out);
    }
    EXPECT_EQ(keys.size(), 20u);
}

// Runs only as the child of the test below: prints one pass key from a fresh process.
TEST(RandomWordChild, PrintsAPassKey)
{
    if (!std::getenv("TD_PRINT_PASS_KEY"))
        GTEST_SKIP() << "helper for TwoFreshProcessesNeverShareAPassKey";
    char out[21];
    randomword(20, 7, out);
    std::printf("PASSKEY:%s\n", out);
    std::fflush(stdout);
}

TEST(RandomWord, TwoFreshProcessesNeverShareAPassKey)
{
    // A generator seeded the same way in every process would repeat its keys from one start to the next.
    std::set<std::string> keys;
    constexpr int kProcesses = 4;
    for (int i = 0; i < kProcesses; ++i) {
        int status = 0;
        const std::vector<std::string> printed =
            RunThisTestInChild("TD_PRINT_PASS_KEY", "RandomWordChild.PrintsAPassKey", "PASSKEY:", &status);
        EXPECT_EQ(status, 0);
        ASSERT_EQ(printed.size(), 1u);
        const std::string& key = printed.front();
        EXPECT_EQ(key.size(), 20u) << key;
        EXPECT_TRUE(onlyFrom(key, kLower + kUpper + kDigits)) << key;
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), std::size_t(kProcesses));
}

} // namespace
