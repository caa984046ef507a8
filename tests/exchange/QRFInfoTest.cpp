#include "ExchangeTestSupport.h"

#include "exchange/FieldWriters.h"
#include "exchange/QRFCheckText.h"
#include "exchange/QRFFormat.h"
#include "exchange/QRFWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

using exchangetest::ExactText;
using exchangetest::KeyFor;

constexpr char kInfoPassword[] = "right password";

std::string checkValue80(const char* password)
{
    const BLOWFISH_CTX key = KeyFor(password);
    std::string info;
    WriteQRFInfo(info, &key);
    return info.substr(2, 80); // after "T,", before CR
}

std::string checkValue96(const char* password)
{
    const BLOWFISH_CTX key = KeyFor(password);
    std::string digits;
    WriteFieldString(digits, &key, kTessarinqRFCrib);
    return digits;
}

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

enum class Cipher { None, Right, Wrong };

struct InfoCase {
    const char* name;
    std::string text;
    Cipher cipher;
    int result;
};

class ProcessQRFInfoTable : public ::testing::TestWithParam<InfoCase> { };

TEST_P(ProcessQRFInfoTable, AnswersTheHeaderAndPasswordCheck)
{
    const InfoCase& c = GetParam();
    const BLOWFISH_CTX right = KeyFor(kInfoPassword);
    const BLOWFISH_CTX wrong = KeyFor("wrong password");
    const BLOWFISH_CTX* cipher = c.cipher == Cipher::Right ? &right : c.cipher == Cipher::Wrong ? &wrong : nullptr;
    const ExactText text(c.text);
    EXPECT_EQ(ProcessQRFInfo(text.begin(), text.end(), cipher), c.result);
    exchangetest::WriteFuzzSeed("qrf_info", c.name, c.text);
}

const std::string kV3 = "Tessarin qRF File -v3.0\r";
const std::string kInfoV4 = "Tessarin qRF File -v4.0\r";

const InfoCase kInfoCases[] = {
    {"no_header", "Tessarin Export File\rF\r", Cipher::Right, -1},
    {"unknown_version", "Tessarin qRF File -v5.0\rF\r", Cipher::None, -1},
    {"empty", "", Cipher::None, -1},
    {"header_cut_short", "Tessarin qRF File -v4", Cipher::None, -1},
    {"plain_without_cipher", kInfoV4 + "F\rT,1,Name,\r", Cipher::None, 0},
    {"plain_with_cipher", kInfoV4 + "F\r", Cipher::Right, 0},
    {"plain_version_1", "Tessarin qRF File -v1.0\nF\n", Cipher::None, 0},
    {"header_with_extra_text", "Tessarin qRF File -v4.0 extra\rF\r", Cipher::None, 0},
    {"enciphered_without_cipher", kInfoV4 + "T," + checkValue80(kInfoPassword) + "\r", Cipher::None, 1},
    {"right_80_digits", kInfoV4 + "T," + checkValue80(kInfoPassword) + "\r", Cipher::Right, 0},
    {"right_96_digits", kV3 + "T," + checkValue96(kInfoPassword) + "\n", Cipher::Right, 0},
    {"right_at_end_of_text", kInfoV4 + "T," + checkValue80(kInfoPassword), Cipher::Right, 0},
    {"right_crlf", "Tessarin qRF File -v4.0\r\nT," + checkValue80(kInfoPassword) + "\r\n", Cipher::Right, 0},
    {"wrong_password", kInfoV4 + "T," + checkValue80(kInfoPassword) + "\r", Cipher::Wrong, 1},
    {"lower_case_digits", kInfoV4 + "T," + lowerCase(checkValue80(kInfoPassword)) + "\r", Cipher::Right, 1},
    {"one_block_short", kInfoV4 + "T," + checkValue80(kInfoPassword).substr(0, 64) + "\r", Cipher::Right, 1},
    {"past_200_characters", kInfoV4 + "T," + checkValue96(kInfoPassword) + std::string(106, '0') + "\r", Cipher::Right,
        1},
    {"exactly_200_characters", kInfoV4 + "T," + checkValue96(kInfoPassword) + std::string(104, '0') + "\r",
        Cipher::Right, 0},
    {"other_check_text", kInfoV4 + "T," + std::string(80, 'A') + "\r", Cipher::Right, 1},
    {"no_check_value", kInfoV4 + "T\r", Cipher::Right, 1},
    {"lone_t_at_end", kInfoV4 + "T", Cipher::Right, 1},
    {"zero_byte_in_check",
        kInfoV4 + "T," + checkValue80(kInfoPassword).substr(0, 40) + std::string(1, '\0')
            + checkValue80(kInfoPassword).substr(40) + "\r",
        Cipher::Right, 1},
};

INSTANTIATE_TEST_SUITE_P(Files, ProcessQRFInfoTable, ::testing::ValuesIn(kInfoCases),
    [](const ::testing::TestParamInfo<InfoCase>& testCase) { return std::string(testCase.param.name); });

TEST(QRFVersion, FirstFullHeaderWins)
{
    for (const auto& [text, kind] : std::vector<std::pair<std::string, int>>{{"Tessarin qRF File -v1.0", 2},
             {"Tessarin qRF File -v2.0\r", 3}, {"Tessarin qRF File -v3.0x", 4}, {"Tessarin qRF File -v4.0 more", 5},
             {"Tessarin qRF File -v4", 0}, {"Tessarin Export File", 0}}) {
        const ExactText exact(text);
        EXPECT_EQ(QRFVersionKind(exact.begin(), exact.end()), kind) << text;
    }
}

} // namespace
