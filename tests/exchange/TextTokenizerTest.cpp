#include "ExchangeTestSupport.h"

#include "exchange/TextTokenizer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using exchangetest::ExactText;
using exchangetest::WriteFuzzSeed;

// A scanner under test: reads from the position into `value` and answers the position after.
using Scanner = std::function<const char*(const char* position, const char* end, std::string& value)>;

struct ScanCase {
    const char* name;
    Scanner scan;
    std::string input;
    std::string value; // what the scanner read
    std::string rest; // the text left after the answered position
};

Scanner field()
{
    return [](const char* p, const char* e, std::string& v) { return GetNextField(p, e, v); };
}
Scanner line(std::size_t limit = kNoLengthLimit)
{
    return [limit](const char* p, const char* e, std::string& v) { return GetNextLine(p, e, v, limit); };
}
Scanner special(std::string stop)
{
    return [stop](const char* p, const char* e, std::string& v) { return GetNextSpecialField(p, e, v, stop); };
}
Scanner passwordField(std::string stop)
{
    return [stop](const char* p, const char* e, std::string& v) { return GetNextField1Password(p, e, v, stop); };
}
Scanner number()
{
    return [](const char* p, const char* e, std::string& v) {
        int n = -1;
        const char* after = ReadNumber(p, e, &n);
        v = std::to_string(n);
        return after;
    };
}
Scanner boolean()
{
    return [](const char* p, const char* e, std::string& v) {
        bool flag = false;
        const char* after = ReadBool(p, e, &flag);
        v = flag ? "T" : "F";
        return after;
    };
}
// Skippers read nothing: the value stays empty.
Scanner skipper(std::function<const char*(const char*, const char*)> skip)
{
    return [skip](const char* p, const char* e, std::string& v) {
        v.clear();
        return skip(p, e);
    };
}

class TokenizerTable : public ::testing::TestWithParam<ScanCase> { };

TEST_P(TokenizerTable, ReadsTheValueAndStopsWhereTheRuleSays)
{
    const ScanCase& c = GetParam();
    const ExactText text(c.input);
    std::string value;
    const char* after = c.scan(text.begin(), text.end(), value);
    ASSERT_GE(after, text.begin());
    ASSERT_LE(after, text.end());
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(text.rest(after), c.rest);
    WriteFuzzSeed("tokenizer", c.name, c.input);
}

const ScanCase kScanCases[] = {
    {"doubled_quote", field(), "\"a\"\"b\",x", "a\"b", "x"},
    {"leading_space_skipped_trailing_kept", field(), " abc ,x", "abc ", "x"},
    {"quoted_crlf_keeps_cr", field(), "\"a\r\nb\",x", "a\rb", "x"},
    {"quoted_lf_reads_as_cr", field(), "\"a\nb\n\nc\",x", "a\rb\r\rc", "x"},
    {"quoted_comma_is_data", field(), "\"a,b\"\rnext", "a,b", "\rnext"},
    {"plain_vt_reads_as_cr", field(), "a\vb,x", "a\rb", "x"},
    {"plain_lf_ends_value", field(), "ab\ncd", "ab", "\ncd"},
    {"lone_quote_at_end", field(), "\"", "", ""},
    {"unclosed_quote_runs_to_end", field(), "\"abc", "abc", ""},
    {"value_runs_to_end", field(), "abc", "abc", ""},
    {"zero_byte_ends_the_text", field(), std::string("ab\0cd,x", 7), "ab", std::string("\0cd,x", 5)},
    {"empty_value_between_commas", field(), ",x", "", "x"},
    {"blanks_after_comma_skipped_not_line_end", field(), "a,  \rb", "a", "\rb"},
    {"empty_text", field(), "", "", ""},
    {"line_after_empty_lines", line(), "\r\n\r\nx", "x", ""},
    {"line_ends_with_crlf", line(), "ab\r\ncd", "ab", "cd"},
    {"line_kept_to_limit", line(3), "abcdef\rz", "abc", "z"},
    {"line_with_zero_byte", line(), std::string("ab\0cd\rz", 7), "ab", std::string("\0cd\rz", 5)},
    {"special_field_drops_lf_keeps_cr", special("END"), " a\nb\rc,d", "ab\rc", "d"},
    {"special_field_stops_before_stop_text", special("END"), "abENDx", "ab", "ENDx"},
    {"special_field_stop_past_end_not_read", special("ENDS"), "abEND", "abEND", ""},
    {"password_field_tab_consumed", passwordField("#"), " a b\tc", "a b", "c"},
    {"password_field_line_end_kept", passwordField("#"), "ab\r\nc", "ab", "\r\nc"},
    {"password_field_stop_kept", passwordField("#"), "ab#c", "ab", "#c"},
    {"number", number(), "42,x", "42", "x"},
    {"negative_number", number(), " -7", "-7", ""},
    {"plus_sign", number(), "+5", "5", ""},
    {"number_then_text", number(), "12ab", "12", ""},
    {"no_number", number(), "abc", "0", ""},
    {"number_beyond_int", number(), "99999999999", "0", ""},
    {"number_below_int", number(), "-2147483649", "0", ""},
    {"smallest_int", number(), "-2147483648", "-2147483648", ""},
    {"bool_true", boolean(), "Tx,F", "T", "F"},
    {"bool_false", boolean(), "F", "F", ""},
    {"bool_empty", boolean(), "", "F", ""},
    {"skip_white_space", skipper([](const char* p, const char* e) { return SkipWhiteSp(p, e, false); }), " \t\r\n\v\fx",
        "", "x"},
    {"skip_white_space_keeping_line_ends",
        skipper([](const char* p, const char* e) { return SkipWhiteSp(p, e, true); }), " \t\r x", "", "\r x"},
    {"skip_white_space_not_high_bytes", skipper([](const char* p, const char* e) { return SkipWhiteSp(p, e, false); }),
        " \xA0x", "", "\xA0x"},
    {"skip_returns", skipper(SkipReturns), "\r\n\r x", "", " x"},
    {"skip_line", skipper(SkipLine), "abc\r\n\nx", "", "x"},
    {"skip_line_without_end", skipper(SkipLine), "abc", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Scanners, TokenizerTable, ::testing::ValuesIn(kScanCases),
    [](const ::testing::TestParamInfo<ScanCase>& testCase) { return std::string(testCase.param.name); });

TEST(TokenizerLines, LineAtTheEndLeavesTheBufferAsItWas)
{
    const ExactText text("\r\n\r\n");
    std::string line = "before";
    EXPECT_EQ(GetNextLine(text.begin(), text.end(), line), text.end());
    EXPECT_EQ(line, "before");
}

TEST(TokenizerLines, LineEndTestsSeeTheEndOfTheText)
{
    const ExactText text(std::string("a\r\n\0", 4));
    EXPECT_FALSE(IsEndOfLine(text.begin(), text.end()));
    EXPECT_TRUE(IsEndOfLine(text.begin() + 1, text.end()));
    EXPECT_TRUE(IsLineEmpty(text.begin() + 2, text.end()));
    EXPECT_TRUE(IsEndOfText(text.begin() + 3, text.end()));
    EXPECT_TRUE(IsEndOfText(text.end(), text.end()));
}

TEST(TokenizerHeaders, HeaderMustFitTheText)
{
    EXPECT_TRUE(HasHeader("Tessarin qRF File -v4.0 extra", 29, "Tessarin qRF File -v4.0"));
    EXPECT_FALSE(HasHeader("Tessarin qRF File -v4.0", 10, "Tessarin qRF File -v4.0"));
    EXPECT_FALSE(HasHeader("Tessarin qRF File -v3.0", 23, "Tessarin qRF File -v4.0"));
}

struct TrimCase {
    const char* name;
    std::string input;
    std::string trimmed; // TrimBuffer
    std::string trailingRemoved; // trimwhitespace
};

class TrimTable : public ::testing::TestWithParam<TrimCase> { };

TEST_P(TrimTable, TrimsTheRightEnds)
{
    std::string both = GetParam().input;
    TrimBuffer(both);
    EXPECT_EQ(both, GetParam().trimmed);
    std::string trailing = GetParam().input;
    trimwhitespace(trailing);
    EXPECT_EQ(trailing, GetParam().trailingRemoved);
}

const TrimCase kTrimCases[] = {
    {"spaces_and_line_ends", "  ab\r\n", "ab", "  ab"},
    {"inner_space_kept", "\ta b \t", "a b", "\ta b"},
    {"vertical_tab_only_trailing", "\vab\v", "\vab\v", "\vab"},
    {"only_white_space", " \r\n ", "", ""},
    {"empty", "", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Trimming, TrimTable, ::testing::ValuesIn(kTrimCases),
    [](const ::testing::TestParamInfo<TrimCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
