#include "ExchangeTestSupport.h"

#include "exchange/FieldWriters.h"
#include "exchange/QRFCheckText.h"
#include "exchange/QRFWriter.h"
#include "exchange/TextTokenizer.h"
#include "model/BlowfishWrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace {

using exchangetest::Decipher;
using exchangetest::KeyFor;

struct CsvCase {
    const char* name;
    std::string value;
    std::string formatted;
};

class FormatCSVFieldTable : public ::testing::TestWithParam<CsvCase> { };

TEST_P(FormatCSVFieldTable, QuotesOnlyWhatNeedsQuotesAndReadsBack)
{
    std::string out = "left over";
    FormatCSVField(GetParam().value, out);
    EXPECT_EQ(out, GetParam().formatted);
    std::string appended = "x,";
    WriteFieldString(appended, nullptr, GetParam().value);
    EXPECT_EQ(appended, "x," + GetParam().formatted);

    // The tokenizer reads it back as written, the LF bytes alone gone.
    std::string expected = GetParam().value;
    expected.erase(std::remove(expected.begin(), expected.end(), '\n'), expected.end());
    const exchangetest::ExactText text(out + ",next");
    std::string read;
    const char* after = GetNextField(text.begin(), text.end(), read);
    EXPECT_EQ(read, expected);
    EXPECT_EQ(text.rest(after), "next");
}

const CsvCase kCsvCases[] = {
    {"plain", "abc", "abc"},
    {"empty", "", ""},
    {"comma", "a,b", "\"a,b\""},
    {"double_quote_doubled", "say \"hi\"", "\"say \"\"hi\"\"\""},
    {"comma_and_quote", "a,\"b", "\"a,\"\"b\""},
    {"carriage_return", "line1\rline2", "\"line1\rline2\""},
    {"lone_line_feed_dropped_unquoted", "line1\nline2", "line1line2"},
    {"crlf_keeps_cr_quoted", "a\r\nb", "\"a\rb\""},
    {"utf8_passes_through", "caf\xC3\xA9", "caf\xC3\xA9"},
    {"leading_space", " pass word", "\" pass word\""},
    {"trailing_space", "x ", "\"x \""},
    {"leading_tab", "\tx", "\"\tx\""},
    {"only_spaces", "  ", "\"  \""},
    {"inner_space_unquoted", "pass word", "pass word"},
};

INSTANTIATE_TEST_SUITE_P(Values, FormatCSVFieldTable, ::testing::ValuesIn(kCsvCases),
    [](const ::testing::TestParamInfo<CsvCase>& testCase) { return std::string(testCase.param.name); });

TEST(FormatCSVFieldSize, CutKeepsClosingQuoteAndTerminator)
{
    std::string out;
    FormatCSVField("abc,defgh", out, 8);
    EXPECT_EQ(out, "\"abc,d\"");
    EXPECT_LE(out.size() + 1, 8u);

    // A doubled quote is never split: "ab"" needs 4 bytes of room, only 3 are left.
    FormatCSVField("ab\"cd", out, 6);
    EXPECT_EQ(out, "\"ab\"");

    FormatCSVField("abcdef", out, 4);
    EXPECT_EQ(out, "abc");
    FormatCSVField("a,b", out, 2);
    EXPECT_EQ(out, "");
}

TEST(FormatCSVFieldSize, WritersPassNoSizeSoLongValuesStayWhole)
{
    const std::string longValue(20000, 'n');
    std::string out;
    WriteFieldString(out, nullptr, longValue + ",");
    EXPECT_EQ(out, "\"" + longValue + ",\"");
}

// The comma-separated export keeps every line break of a value, as CR LF inside its quotes, and the reader takes
// each back as CR, the stored line break.
struct ExportValueCase {
    const char* name;
    std::string value;
    std::string written;
    std::string read;
};

class CSVExportValueTable : public ::testing::TestWithParam<ExportValueCase> { };

TEST_P(CSVExportValueTable, WritesLineBreaksAsCRLFAndReadsThemBackAsCR)
{
    std::string out = "x,";
    WriteCSVExportValue(out, GetParam().value);
    EXPECT_EQ(out, "x," + GetParam().written);
    const exchangetest::ExactText text(GetParam().written + ",next");
    std::string read;
    const char* after = GetNextField(text.begin(), text.end(), read);
    EXPECT_EQ(read, GetParam().read);
    EXPECT_EQ(text.rest(after), "next");
}

const ExportValueCase kExportValueCases[] = {
    {"carriage_return", "a\rb", "\"a\r\nb\"", "a\rb"},
    {"line_feed", "a\nb", "\"a\r\nb\"", "a\rb"},
    {"crlf_is_one_break", "a\r\nb", "\"a\r\nb\"", "a\rb"},
    {"empty_lines_kept", "a\n\n\rb\r", "\"a\r\n\r\n\r\nb\r\n\"", "a\r\r\rb\r"},
};

INSTANTIATE_TEST_SUITE_P(Values, CSVExportValueTable, ::testing::ValuesIn(kExportValueCases),
    [](const ::testing::TestParamInfo<ExportValueCase>& testCase) { return std::string(testCase.param.name); });

struct CipherCase {
    const char* name;
    std::size_t length;
    std::size_t digits;
};

class EncipheredFieldTable : public ::testing::TestWithParam<CipherCase> { };

TEST_P(EncipheredFieldTable, WholeBlocksWithAtLeastOneZeroByte)
{
    const BLOWFISH_CTX key = KeyFor("field key");
    std::string value;
    for (std::size_t i = 0; i < GetParam().length; ++i)
        value.push_back(static_cast<char>('a' + i % 26));
    std::string out;
    WriteFieldString(out, &key, value);
    EXPECT_EQ(out.size(), GetParam().digits);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](char c) { return std::isdigit(c) || (c >= 'A' && c <= 'F'); }))
        << out;
    EXPECT_EQ(Decipher(out, key), value);
}

const CipherCase kCipherCases[] = {
    {"empty", 0, 16},
    {"seven", 7, 16},
    {"eight", 8, 32},
    {"five_thousand", 5000, 10016},
};

INSTANTIATE_TEST_SUITE_P(Lengths, EncipheredFieldTable, ::testing::ValuesIn(kCipherCases),
    [](const ::testing::TestParamInfo<CipherCase>& testCase) { return std::string(testCase.param.name); });

TEST(SimpleWriters, AppendWhatTheyAreGiven)
{
    std::string out;
    WriteString(out, "ab");
    WriteChar(out, '|');
    WriteBool(out, true, true);
    WriteBool(out, false, false);
    WriteNumber(out, 4294967295ul, true);
    WriteNumber(out, 0, false);
    EXPECT_EQ(out, "ab|T,F4294967295,0");
}

// The check values pin the check text and the key bytes: a change to either makes every existing file unreadable.
// The 80-digit form keys with the password's UTF-8 bytes as the database does; the 96-digit form is what record
// objects are exported with, keyed by the text cipher (Mac OS Roman bytes) and enciphering the text and 8 zeros.
constexpr char kPassword[] = "caf\xC3\xA9 key";
constexpr char kCheckValue80[] = "9E2733F46C10336DEA8645AB8CD11248D12D1C787B1AC971C503404D541979B0CCE04D184E3568C8";
constexpr char kCheckValue96[] =
    "8896023A46776C254FDFDB77AE87B214B1F712F2BAC4C64354C4EAC847C044098F2564878905BF610B3F7F6584F0D39C";

TEST(CheckValues, FixedPasswordGivesFixedCheckValues)
{
    const BLOWFISH_CTX key = KeyFor(kPassword);
    std::string info;
    WriteQRFInfo(info, &key);
    EXPECT_EQ(info, std::string("T,") + kCheckValue80 + "\r");

    const BlowfishWrapper wrapper(QString::fromUtf8(kPassword));
    const QByteArray enciphered = wrapper.encryptString(QString::fromLatin1(kTessarinqRFCrib));
    std::string digits;
    WriteHexBytes(digits, reinterpret_cast<const std::uint8_t*>(enciphered.constData()),
        static_cast<std::size_t>(enciphered.size()), false);
    EXPECT_EQ(digits, kCheckValue96);

    const std::string macRomanKey = "caf\x8E key";
    std::string sameForm;
    const BLOWFISH_CTX macKey = KeyFor(macRomanKey);
    WriteFieldString(sameForm, &macKey, kTessarinqRFCrib);
    EXPECT_EQ(sameForm, kCheckValue96);
}

TEST(CheckValues, PlainFileHasTheLetterF)
{
    std::string info;
    WriteQRFInfo(info, nullptr);
    EXPECT_EQ(info, "F\r");
}

TEST(CheckValues, InstalledCheckTextReplacesTheDefault)
{
    EXPECT_FALSE(SetQRFCheckText("too short"));
    EXPECT_FALSE(SetQRFCheckText("0123456789012345678901234567890123456789x"));
    const BLOWFISH_CTX key = KeyFor(kPassword);
    ASSERT_TRUE(SetQRFCheckText("0123456789012345678901234567890123456789"));
    std::string info;
    WriteQRFInfo(info, &key);
    EXPECT_EQ(Decipher(info.substr(2, 80), key), "0123456789012345678901234567890123456789");
    ASSERT_TRUE(SetQRFCheckText(nullptr));
    info.clear();
    WriteQRFInfo(info, &key);
    EXPECT_EQ(info, std::string("T,") + kCheckValue80 + "\r");
}

} // namespace
