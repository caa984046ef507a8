#include "portable/FixedPointText.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr SValue kMin32 = std::numeric_limits<SValue>::min();
constexpr SValue kMax32 = std::numeric_limits<SValue>::max();
constexpr SValue64 kMin64 = std::numeric_limits<SValue64>::min();
constexpr SValue64 kMax64 = std::numeric_limits<SValue64>::max();

// Every test starts from the default characters and leaves them so.
class FixedPointTextTest : public ::testing::Test {
protected:
    void SetUp() override { SetCurrencySystem(CurrencySystem{}); }
    void TearDown() override { SetCurrencySystem(CurrencySystem{}); }

    static std::string text32(SValue value, std::uint8_t mode)
    {
        char buffer[kSValueTextSize];
        return SValueToStr(value, buffer, sizeof buffer, mode);
    }
    static std::string text64(SValue64 value, std::uint8_t mode)
    {
        char buffer[kSValue64TextSize];
        return SValue64ToStr(value, buffer, sizeof buffer, mode);
    }
};

TEST_F(FixedPointTextTest, ReadsTheLeadingNumberInHundredths)
{
    struct Case {
        const char* text;
        SValue value;
    };
    const Case cases[] = {
        {"1,234.5", 123450},
        {"-0.07", -7},
        {"12", 1200},
        {"3.456", 345}, // the third decimal ends the reading
        {"1.5x", 150},
        {"a1", 0},
        {"", 0},
        {nullptr, 0},
        {"+5", 500},
        {"-.5", -50},
        {"21474836.47", kMax32},
        {"-21474836.48", kMin32},
        // The digit that would go past the type ends the reading; what came before stands.
        {"21474836.48", 2147483640},
        {"99999999999", 999999900},
        {"12345678901234567890", 1234567800},
        {"-21474836.49", -2147483640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(StrToSValue(c.text), c.value);
    }
}

TEST_F(FixedPointTextTest, Reads64BitValuesUpToTheirLimits)
{
    EXPECT_EQ(StrToSValue64("12345678901234567890"), 1234567890123456700);
    EXPECT_EQ(StrToSValue64("92233720368547758.07"), kMax64);
    EXPECT_EQ(StrToSValue64("-92233720368547758.08"), kMin64);
    EXPECT_EQ(StrToSValue64("1.234,5", ',', '.'), 123450);
    EXPECT_EQ(StrToSValue64("1 234,56", ',', ' '), 123456);
}

TEST_F(FixedPointTextTest, FormatsEachMode)
{
    struct Case {
        SValue value;
        std::uint8_t mode;
        const char* text;
    };
    const Case cases[] = {
        {150, kSValueWholeUnits, "1"}, {151, kSValueWholeUnits, "2"}, {-151, kSValueWholeUnits, "-1"},
        {kMax32, kSValueWholeUnits, "21474836"}, {kMin32, kSValueWholeUnits, "-21474836"},
        {100, kSValueTrimmedDecimals, "1"}, {1250, kSValueTrimmedDecimals, "12.5"},
        {1200, kSValueTrimmedDecimals, "12"}, {5, kSValueTrimmedDecimals, ".05"}, {-10, kSValueTrimmedDecimals, "-.1"},
        {0, kSValueTrimmedDecimals, "0"}, {5, kSValueDecimals, ".05"}, {-10, kSValueDecimals, "-.10"},
        {0, kSValueDecimals, "0"}, {123456, kSValueDecimals, "1234.56"}, {kMin32, kSValueDecimals, "-21474836.48"},
        {kMax32, kSValueDecimals, "21474836.47"}, {1250, 7, "12.50"}, // an unknown mode formats as mode 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " mode " << int{c.mode});
        EXPECT_EQ(text32(c.value, c.mode), c.text);
        EXPECT_EQ(text64(c.value, c.mode), c.text);
    }
    EXPECT_EQ(text64(kMin64, kSValueDecimals), "-92233720368547758.08");
    EXPECT_EQ(text64(kMax64, kSValueWholeUnits), "92233720368547758");
}

TEST_F(FixedPointTextTest, EveryTextReadsBackAsItsValue)
{
    const SValue64 values[] = {0, 1, -1, 99, -100, 123456, kMax32, kMin32, kMax64, kMin64};
    for (const SValue64 value : values) {
        SCOPED_TRACE(value);
        EXPECT_EQ(StrToSValue64(text64(value, kSValueDecimals).c_str()), value);
        EXPECT_EQ(StrToSValue64(text64(value, kSValueTrimmedDecimals).c_str()), value);
    }
}

TEST_F(FixedPointTextTest, NeverWritesPastTheBuffer)
{
    // The longest texts fit their named sizes exactly.
    EXPECT_EQ(std::strlen("-21474836.48") + 1, kSValueTextSize);
    EXPECT_EQ(std::strlen("-92233720368547758.08") + 1, kSValue64TextSize);

    struct Case {
        SValue64 value;
        std::uint8_t mode;
        std::size_t size;
        const char* text;
    };
    const Case cases[] = {
        {1234, kSValueDecimals, 2, ""}, // "12.34" does not fit: never cut into another number
        {500, kSValueWholeUnits, 2, "5"},
        {kMin64, kSValueDecimals, kSValue64TextSize, "-92233720368547758.08"},
        {kMin64, kSValueDecimals, kSValue64TextSize - 1, ""},
        {0, kSValueDecimals, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " in " << c.size);
        std::array<char, 40> buffer;
        buffer.fill('#');
        EXPECT_EQ(SValue64ToStrNoGlobals(c.value, buffer.data(), c.size, c.mode, '.'), buffer.data());
        EXPECT_STREQ(buffer.data(), c.text);
        for (std::size_t i = c.size; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], '#') << "byte " << i << " written";
    }
    std::array<char, 4> small;
    small.fill('#');
    SValueToStr(1234, small.data(), 0, kSValueDecimals);
    EXPECT_EQ(small[0], '#');
}

TEST_F(FixedPointTextTest, ChecksTextsWithTheCurrentCharacters)
{
    EXPECT_TRUE(IsValidSValue("-1,000.50"));
    EXPECT_FALSE(IsValidSValue("1e5"));
    EXPECT_TRUE(IsValidSValue(""));
    EXPECT_TRUE(IsValidSValue64("+12"));
    EXPECT_FALSE(IsValidSValue64("--1"));
    EXPECT_FALSE(IsValidInteger("-5"));
    EXPECT_TRUE(IsValidInteger("123"));
    EXPECT_TRUE(IsValidInteger(""));

    SetCurrencySystem({',', '.', true});
    EXPECT_TRUE(IsDecimalChar(','));
    EXPECT_FALSE(IsDecimalChar('.'));
    EXPECT_EQ(StrToSValue("1.234,5"), 123450);
    EXPECT_TRUE(IsValidSValue("1.000,50"));
    EXPECT_EQ(text32(1250, kSValueDecimals), "12,50");
    char buffer[kSValueTextSize];
    EXPECT_STREQ(SValueToStrNoGlobals(1250, buffer, sizeof buffer, kSValueDecimals, '.'), "12.50");
}

TEST_F(FixedPointTextTest, ProductsTruncateTowardZeroAndHoldAtTheLimits)
{
    EXPECT_EQ(MultiplyTwoSValues(150, 200), 300);
    EXPECT_EQ(MultiplyTwoSValues(-150, 3), -4);
    EXPECT_EQ(MultiplyTwoSValues(kMax32, kMax32), kMax32);
    EXPECT_EQ(MultiplyTwoSValues(kMin32, 200), kMin32);
    EXPECT_EQ(MultiplyTwoSValues(kMin32, -200), kMax32);
    EXPECT_EQ(MultiplyTwoSValue64s(kMax64, 10000), kMax64);
    EXPECT_EQ(MultiplyTwoSValue64s(kMin64, 200), kMin64);
    // Exact where a double would round the product.
    EXPECT_EQ(MultiplyTwoSValue64s(123456789012345678, 100), 123456789012345678);
}

TEST_F(FixedPointTextTest, TakesTheCharactersFromTheLocale)
{
    const CurrencySystem c = CurrencySystemOfLocale("C");
    EXPECT_EQ(c.decimalChar, '.');
    EXPECT_EQ(c.thousandsChar, 0); // the C locale has none
    const CurrencySystem missing = CurrencySystemOfLocale("xx_NOWHERE.none");
    EXPECT_EQ(missing.decimalChar, '.');
    EXPECT_EQ(missing.thousandsChar, ',');

    const char* saved = std::getenv("LC_ALL");
    const std::string savedValue = saved ? saved : "";
    setenv("LC_ALL", "C", 1);
    InitCurrencySystem();
    if (saved)
        setenv("LC_ALL", savedValue.c_str(), 1);
    else
        unsetenv("LC_ALL");
    EXPECT_EQ(GetCurrencySystem().thousandsChar, 0);
    EXPECT_EQ(StrToSValue("1,234"), 100); // a comma is no longer skipped
}

} // namespace
