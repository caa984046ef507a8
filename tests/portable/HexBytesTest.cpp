#include "portable/HexBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

struct HexReadCase {
    const char* name;
    std::string input;
    std::string bytes; // what was read
    std::string rest; // the text left after the answered position
};

class HexReadTable : public ::testing::TestWithParam<HexReadCase> { };

TEST_P(HexReadTable, ReadsPairsAndStopsAtTheFirstOtherCharacter)
{
    const HexReadCase& c = GetParam();
    // A buffer of exactly the text's size, so that a read past its end is caught by the sanitizer.
    const std::unique_ptr<char[]> text(new char[c.input.size() ? c.input.size() : 1]);
    std::memcpy(text.get(), c.input.data(), c.input.size());
    const char* end = text.get() + c.input.size();
    std::string bytes = "left over";
    const char* after = ReadHexBytes(text.get(), end, bytes);
    ASSERT_GE(after, text.get());
    ASSERT_LE(after, end);
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_EQ(std::string(after, end), c.rest);
}

const HexReadCase kHexReadCases[] = {
    {"pairs", "  4142,", "AB", ","},
    {"lower_case_yields_nothing", "4a42", "", "a42"},
    {"single_digit_dropped", "414", "A", ""},
    {"stops_at_other_character", "41G42", "A", "G42"},
    {"zero_byte_ends_the_text",
        std::string("41\0"
                    "42",
            5),
        "A",
        std::string("\0"
                    "42",
            3)},
    {"empty_text", "", "", ""},
    {"all_byte_values_ends", "00FF7F80", std::string("\x00\xFF\x7F\x80", 4), ""},
};

INSTANTIATE_TEST_SUITE_P(Texts, HexReadTable, ::testing::ValuesIn(kHexReadCases),
    [](const ::testing::TestParamInfo<HexReadCase>& testCase) { return std::string(testCase.param.name); });

TEST(HexWrite, AppendsTwoUpperCaseDigitsPerByteAndTheCommaWhenAsked)
{
    std::string out = "x";
    const std::uint8_t bytes[] = {0x00, 0x9F, 0xA0, 0xFF};
    WriteHexBytes(out, bytes, sizeof bytes, true);
    EXPECT_EQ(out, "x009FA0FF,");
    WriteHexBytes(out, bytes, 1, false);
    EXPECT_EQ(out, "x009FA0FF,00");
}

TEST(HexWrite, EveryByteReadsBackAsWritten)
{
    std::string all;
    for (int value = 0; value < 256; ++value)
        all.push_back(static_cast<char>(value));
    std::string digits;
    WriteHexBytes(digits, reinterpret_cast<const std::uint8_t*>(all.data()), all.size(), false);
    ASSERT_EQ(digits.size(), 512u);
    std::string back;
    EXPECT_EQ(ReadHexBytes(digits.data(), digits.data() + digits.size(), back), digits.data() + digits.size());
    EXPECT_EQ(back, all);
}

} // namespace
