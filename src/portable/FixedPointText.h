#pragma once

// Fixed-point amounts with two decimals, held as a count of hundredths (12.34 is 1234), and their text forms.
//
// Reading stops at the first character that is not part of the number, at a third decimal, and at the digit that
// would take the value beyond its type, keeping what was read before it. Formatting is always told the size of
// the buffer: a text that does not fit is not written (the buffer holds the empty text), so no number is ever cut
// into a different one.

#include <cstddef>
#include <cstdint>

using SValue = std::int32_t;
using SValue64 = std::int64_t;

// Formatting modes.
inline constexpr std::uint8_t kSValueDecimals = 0; // 12.50, .05, -.10; zero as "0"
inline constexpr std::uint8_t kSValueWholeUnits = 1; // rounded to whole units: 150 -> 1, 151 -> 2
inline constexpr std::uint8_t kSValueTrimmedDecimals = 2; // 12.5, 12; zero as "0"

// Room for the longest text with its zero byte: a sign, every digit of the type, the decimal character.
inline constexpr std::size_t kSValueTextSize = 1 + 10 + 1 + 1;
inline constexpr std::size_t kSValue64TextSize = 1 + 19 + 1 + 1;

// The characters shared by every function here. A thousands character of 0 means there is none.
struct CurrencySystem {
    char decimalChar = '.';
    char thousandsChar = ',';
    bool showDecimals = true; // read by nothing here; kept for callers that format currency
};

// Takes the three settings from the number format of the user's locale (its decimal and thousands separators, and
// whether its currency format has decimals). A separator that is not a single byte leaves the decimal character as
// it was, or means no thousands character.
void InitCurrencySystem();
// The settings of the locale with this name ("" for the user's locale); the defaults when it is not installed.
CurrencySystem CurrencySystemOfLocale(const char* localeName);
CurrencySystem GetCurrencySystem();
void SetCurrencySystem(const CurrencySystem& system);

bool IsDecimalChar(char c);

// Text to hundredths with the current characters. Null or empty text, or text without a leading number, is 0.
SValue StrToSValue(const char* text);
SValue64 StrToSValue64(const char* text);
SValue64 StrToSValue64(const char* text, char decimalChar, char thousandsChar);

// Hundredths to text in one of the modes above; answer the buffer. Unknown modes format as kSValueDecimals.
char* SValueToStr(SValue value, char* buffer, std::size_t bufferSize, std::uint8_t mode);
char* SValue64ToStr(SValue64 value, char* buffer, std::size_t bufferSize, std::uint8_t mode);
char* SValueToStrNoGlobals(SValue value, char* buffer, std::size_t bufferSize, std::uint8_t mode, char decimalChar);
char* SValue64ToStrNoGlobals(SValue64 value, char* buffer, std::size_t bufferSize, std::uint8_t mode, char decimalChar);

// True for empty (or null) text, or text that after one optional "+" or "-" holds only digits, decimal and
// thousands characters.
bool IsValidSValue(const char* text);
bool IsValidSValue64(const char* text);
// True for empty (or null) text, or text of digits only.
bool IsValidInteger(const char* text);

// The product of two amounts in hundredths, truncated toward zero, held at the type's limit when it is beyond it.
SValue MultiplyTwoSValues(SValue first, SValue second);
SValue64 MultiplyTwoSValue64s(SValue64 first, SValue64 second);
