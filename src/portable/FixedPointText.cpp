#include "portable/FixedPointText.h"

#include <atomic>
#include <cstring>
#include <limits>
#include <string>

#include <langinfo.h>
#include <locale.h>

namespace {

std::atomic<char> gDecimalChar{'.'};
std::atomic<char> gThousandsChar{','};
std::atomic<bool> gShowDecimals{true};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads the leading number of the text into hundredths, never beyond `limit` in size (the type's maximum, one more
// for a negative number, so the minimum value reads back).
template <typename Value> Value parse(const char* text, char decimalChar, char thousandsChar)
{
    using Magnitude = std::make_unsigned_t<Value>;
    if (!text || !*text)
        return 0;
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    const Magnitude limit = static_cast<Magnitude>(std::numeric_limits<Value>::max()) + (negative ? 1u : 0u);
    Magnitude hundredths = 0;
    int decimalsUsed = -1; // -1 until the decimal character
    for (; *text; ++text) {
        const char c = *text;
        if (decimalChar != 0 && c == decimalChar) {
            if (decimalsUsed < 0)
                decimalsUsed = 0;
            continue;
        }
        if (thousandsChar != 0 && c == thousandsChar)
            continue;
        if (!isDigit(c) || decimalsUsed >= 2)
            break;
        const auto digit = static_cast<Magnitude>(c - '0');
        Magnitude next = 0;
        if (decimalsUsed < 0) {
            // A whole-unit digit: the value so far times ten, plus the digit in hundredths.
            if (hundredths > (limit - digit * 100) / 10)
                break;
            next = hundredths * 10 + digit * 100;
        } else {
            const Magnitude place = decimalsUsed == 0 ? 10 : 1;
            if (digit * place > limit - hundredths)
                break;
            next = hundredths + digit * place;
            ++decimalsUsed;
        }
        hundredths = next;
    }
    if (!negative)
        return static_cast<Value>(hundredths);
    // Negating in the unsigned type keeps the minimum value exact.
    return static_cast<Value>(Magnitude{0} - hundredths);
}

template <typename Value> std::string format(Value value, std::uint8_t mode, char decimalChar)
{
    using Magnitude = std::make_unsigned_t<Value>;
    const bool negative = value < 0;
    const Magnitude size = negative ? Magnitude{0} - static_cast<Magnitude>(value) : static_cast<Magnitude>(value);
    if (mode == kSValueWholeUnits) {
        // Truncated toward zero, plus one when the remainder is above 50: -151 gives -1, as it always has.
        Value units = static_cast<Value>(value / 100);
        if (value % 100 > 50)
            ++units;
        return std::to_string(units);
    }
    if (size == 0)
        return "0";
    std::string digits = std::to_string(size);
    if (digits.size() < 2)
        digits.insert(0, 1, '0');
    std::string text = negative ? "-" : "";
    text += digits.substr(0, digits.size() - 2);
    std::string decimals = digits.substr(digits.size() - 2);
    if (mode == kSValueTrimmedDecimals) {
        if (decimals[1] == '0')
            decimals.pop_back();
        if (decimals == "0")
            decimals.clear();
    }
    if (!decimals.empty()) {
        text += decimalChar;
        text += decimals;
    }
    return text;
}

char* copyInto(const std::string& text, char* buffer, std::size_t bufferSize)
{
    if (!buffer || bufferSize == 0)
        return buffer;
    if (text.size() >= bufferSize) {
        buffer[0] = 0;
        return buffer;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
}

bool isValidAmount(const char* text)
{
    if (!text || !*text)
        return true;
    if (*text == '+' || *text == '-')
        ++text;
    const char decimalChar = gDecimalChar.load();
    const char thousandsChar = gThousandsChar.load();
    for (; *text; ++text) {
        const char c = *text;
        if (!isDigit(c) && c != decimalChar && !(thousandsChar != 0 && c == thousandsChar))
            return false;
    }
    return true;
}

template <typename Value> Value multiply(Value first, Value second)
{
    // Exact in 128 bits: a double would round products of large 64-bit amounts.
    const __int128 product = static_cast<__int128>(first) * static_cast<__int128>(second) / 100;
    if (product > std::numeric_limits<Value>::max())
        return std::numeric_limits<Value>::max();
    if (product < std::numeric_limits<Value>::min())
        return std::numeric_limits<Value>::min();
    return static_cast<Value>(product);
}

} // namespace

void InitCurrencySystem()
{
    SetCurrencySystem(CurrencySystemOfLocale(""));
}

CurrencySystem CurrencySystemOfLocale(const char* localeName)
{
    CurrencySystem system;
    locale_t locale = ::newlocale(LC_NUMERIC_MASK | LC_MONETARY_MASK, localeName ? localeName : "", nullptr);
    if (!locale)
        return system;
    const char* decimal = ::nl_langinfo_l(RADIXCHAR, locale);
    if (decimal && std::strlen(decimal) == 1)
        system.decimalChar = decimal[0];
    const char* thousands = ::nl_langinfo_l(THOUSEP, locale);
    system.thousandsChar = thousands && std::strlen(thousands) == 1 ? thousands[0] : 0;
    const char* fractionDigits = ::nl_langinfo_l(__FRAC_DIGITS, locale);
    // The C locale leaves the currency's decimals unset (CHAR_MAX); that keeps the default.
    if (fractionDigits && *fractionDigits != std::numeric_limits<char>::max())
        system.showDecimals = *fractionDigits > 0;
    ::freelocale(locale);
    return system;
}

CurrencySystem GetCurrencySystem()
{
    return {gDecimalChar.load(), gThousandsChar.load(), gShowDecimals.load()};
}

void SetCurrencySystem(const CurrencySystem& system)
{
    gDecimalChar.store(system.decimalChar);
    gThousandsChar.store(system.thousandsChar);
    gShowDecimals.store(system.showDecimals);
}

bool IsDecimalChar(char c)
{
    return c == gDecimalChar.load();
}

SValue StrToSValue(const char* text)
{
    return parse<SValue>(text, gDecimalChar.load(), gThousandsChar.load());
}

SValue64 StrToSValue64(const char* text)
{
    return parse<SValue64>(text, gDecimalChar.load(), gThousandsChar.load());
}

SValue64 StrToSValue64(const char* text, char decimalChar, char thousandsChar)
{
    return parse<SValue64>(text, decimalChar, thousandsChar);
}

char* SValueToStr(SValue value, char* buffer, std::size_t bufferSize, std::uint8_t mode)
{
    return SValueToStrNoGlobals(value, buffer, bufferSize, mode, gDecimalChar.load());
}

char* SValue64ToStr(SValue64 value, char* buffer, std::size_t bufferSize, std::uint8_t mode)
{
    return SValue64ToStrNoGlobals(value, buffer, bufferSize, mode, gDecimalChar.load());
}

char* SValueToStrNoGlobals(SValue value, char* buffer, std::size_t bufferSize, std::uint8_t mode, char decimalChar)
{
    return copyInto(format(value, mode, decimalChar), buffer, bufferSize);
}

char* SValue64ToStrNoGlobals(SValue64 value, char* buffer, std::size_t bufferSize, std::uint8_t mode, char decimalChar)
{
    return copyInto(format(value, mode, decimalChar), buffer, bufferSize);
}

bool IsValidSValue(const char* text)
{
    return isValidAmount(text);
}

bool IsValidSValue64(const char* text)
{
    return isValidAmount(text);
}

bool IsValidInteger(const char* text)
{
    if (!text)
        return true;
    for (; *text; ++text) {
        if (!isDigit(*text))
            return false;
    }
    return true;
}

SValue MultiplyTwoSValues(SValue first, SValue second)
{
    return multiply(first, second);
}

SValue64 MultiplyTwoSValue64s(SValue64 first, SValue64 second)
{
    return multiply(first, second);
}
