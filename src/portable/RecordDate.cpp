#include "portable/RecordDate.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr std::array<const char*, 12> kMonthNames = {"January", "February", "March", "April", "May", "June", "July",
    "August", "September", "October", "November", "December"};
constexpr std::size_t kMonthAbbreviationLength = 3;

// Pieces of the medium-style patterns.
enum class Token {
    MonthName, // MMMM or MMM: a full or three-letter English month name, any letter case
    Day, // dd: one or two digits
    Year, // yyyy: one to four digits, the year itself
    ShortYear, // yy: exactly two digits follow the two-digit rule, other counts are the year itself
    Comma,
    Hyphen,
    Space, // any run of blanks, also none
};

using Pattern = std::array<Token, 5>;

// "MMMM dd,yyyy", "dd-MMM-yy", "dd MMM,yyyy", tried in this order.
constexpr std::array<Pattern, 3> kPatterns = {{
    {Token::MonthName, Token::Space, Token::Day, Token::Comma, Token::Year},
    {Token::Day, Token::Hyphen, Token::MonthName, Token::Hyphen, Token::ShortYear},
    {Token::Day, Token::Space, Token::MonthName, Token::Comma, Token::Year},
}};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDateDigit(char c)
{
    return c >= '0' && c <= '9';
}

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (lower(text[i]) != lower(prefix[i]))
            return false;
    }
    return true;
}

void skipBlanks(std::string_view& text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
}

// Reads 1 to maxDigits digits; answers how many were read (0 when none).
int readNumber(std::string_view& text, int maxDigits, int* value)
{
    int digits = 0;
    *value = 0;
    while (digits < maxDigits && !text.empty() && isDateDigit(text.front())) {
        *value = *value * 10 + (text.front() - '0');
        text.remove_prefix(1);
        ++digits;
    }
    // More digits than the field takes make the text unreadable.
    if (!text.empty() && isDateDigit(text.front()))
        return 0;
    return digits;
}

bool readMonth(std::string_view& text, int* month)
{
    for (std::size_t i = 0; i < kMonthNames.size(); ++i) {
        const std::string_view name = kMonthNames[i];
        // The longer form first, so that "March" is not read as "Mar" followed by "ch".
        for (const std::string_view form : {name, name.substr(0, kMonthAbbreviationLength)}) {
            if (startsWithNoCase(text, form)) {
                text.remove_prefix(form.size());
                *month = static_cast<int>(i) + 1;
                return true;
            }
        }
    }
    return false;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool parseWith(const Pattern& pattern, std::string_view text, int currentYear, MediumStyleDate* date)
{
    MediumStyleDate parsed;
    skipBlanks(text);
    for (const Token token : pattern) {
        switch (token) {
        case Token::MonthName:
            skipBlanks(text);
            if (!readMonth(text, &parsed.month))
                return false;
            break;
        case Token::Day:
            skipBlanks(text);
            if (readNumber(text, 2, &parsed.day) == 0)
                return false;
            break;
        case Token::Year:
            skipBlanks(text);
            if (readNumber(text, 4, &parsed.year) == 0)
                return false;
            break;
        case Token::ShortYear: {
            skipBlanks(text);
            const int digits = readNumber(text, 4, &parsed.year);
            if (digits == 0)
                return false;
            if (digits == 2)
                parsed.year = ResolveTwoDigitYear(parsed.year, currentYear);
            break;
        }
        case Token::Comma:
        case Token::Hyphen:
            if (text.empty() || text.front() != (token == Token::Comma ? ',' : '-'))
                return false;
            text.remove_prefix(1);
            break;
        case Token::Space:
            skipBlanks(text);
            break;
        }
    }
    if (!text.empty())
        return false;
    if (parsed.year < 1 || parsed.day < 1 || parsed.day > daysInMonth(parsed.year, parsed.month))
        return false;
    *date = parsed;
    return true;
}

// Local midnight of the day, as mktime answers it with the daylight-saving state left to it. mktime looks at the
// zone file again on every call (a stat each time), which an import of thousands of dates paid once per date; away
// from a change of the zone's offset, midnight is simply that offset before midnight in UTC, and only near a change,
// or for a midnight the change skips, is mktime asked.
std::time_t localMidnight(int year, int month, int day)
{
    std::tm utc{};
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    const std::time_t utcMidnight = timegm(&utc);
    std::tm local{};
    if (utcMidnight != static_cast<std::time_t>(-1) && localtime_r(&utcMidnight, &local)) {
        constexpr std::time_t kDay = 24 * 60 * 60;
        const long offset = local.tm_gmtoff;
        const std::time_t midnight = utcMidnight - offset;
        bool steady = true;
        for (const std::time_t around : {midnight - kDay, midnight + kDay, midnight}) {
            steady = steady && localtime_r(&around, &local) && local.tm_gmtoff == offset;
        }
        // `local` is midnight's own reading now.
        if (steady && local.tm_year == utc.tm_year && local.tm_mon == utc.tm_mon && local.tm_mday == day
            && local.tm_hour == 0 && local.tm_min == 0 && local.tm_sec == 0)
            return midnight;
    }
    std::tm midnight{};
    midnight.tm_year = year - 1900;
    midnight.tm_mon = month - 1;
    midnight.tm_mday = day;
    midnight.tm_isdst = -1;
    return std::mktime(&midnight);
}

int currentLocalYear()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

} // namespace

std::string FormatRecordDate(std::time_t time)
{
    std::tm local{};
    localtime_r(&time, &local);
    const long offsetMinutes = local.tm_gmtoff / 60;
    const long magnitude = std::labs(offsetMinutes);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d %c%02ld%02ld", local.tm_year + 1900,
        local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, offsetMinutes < 0 ? '-' : '+',
        magnitude / 60, magnitude % 60);
    return text;
}

std::string createTodaysDate()
{
    return FormatRecordDate(std::time(nullptr));
}

std::string createTodaysDateWithFormat(const char* /*unusedFormat*/)
{
    return createTodaysDate();
}

int ResolveTwoDigitYear(int twoDigitYear, int currentYear)
{
    const int start = currentYear - 80;
    int year = start / 100 * 100 + twoDigitYear;
    if (year < start)
        year += 100;
    return year;
}

bool ParseMediumStyleDate(const char* text, int currentYear, MediumStyleDate* date)
{
    if (!text)
        return false;
    for (const Pattern& pattern : kPatterns) {
        if (parseWith(pattern, text, currentYear, date))
            return true;
    }
    return false;
}

std::optional<std::string> RecordDateFromMediumStyle(const char* text)
{
    if (!text || !*text)
        return std::nullopt;
    // Month names and digits are ASCII, which reads the same in the system encoding; any other byte simply makes
    // the text unreadable.
    MediumStyleDate date;
    if (ParseMediumStyleDate(text, currentLocalYear(), &date)) {
        const std::time_t time = localMidnight(date.year, date.month, date.day);
        if (time != static_cast<std::time_t>(-1))
            return FormatRecordDate(time);
    }
    return std::nullopt;
}

std::optional<std::string> convertToLongFormatFromMediumtyle(const char* text)
{
    if (!text || !*text)
        return std::nullopt;
    return RecordDateFromMediumStyle(text).value_or(createTodaysDate());
}

namespace {

// Exactly `count` digits; false when fewer stand there.
bool readFixedDigits(std::string_view& text, int count, int* value)
{
    *value = 0;
    for (int i = 0; i < count; ++i) {
        if (text.empty() || !isDateDigit(text.front()))
            return false;
        *value = *value * 10 + (text.front() - '0');
        text.remove_prefix(1);
    }
    return true;
}

bool readSeparator(std::string_view& text, char separator)
{
    if (text.empty() || text.front() != separator)
        return false;
    text.remove_prefix(1);
    return true;
}

// A date and time as the record date format or the handheld file's 12-hour form writes them.
struct RecordDateParts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char zoneSign = '+';
    int zone = 0; // hhmm
};

// The whole text in the record date format, or with `twelveHour` in the form "yyyy-MM-dd hh:mm:ss AM +hhmm" (hours
// 01 to 12, "AM" or "PM" in any letter case; the hours come back as 00 to 23). Only real calendar dates and times.
bool readRecordDateParts(std::string_view rest, bool twelveHour, RecordDateParts* parts)
{
    RecordDateParts p;
    bool read = readFixedDigits(rest, 4, &p.year) && readSeparator(rest, '-') && readFixedDigits(rest, 2, &p.month)
        && readSeparator(rest, '-') && readFixedDigits(rest, 2, &p.day) && readSeparator(rest, ' ')
        && readFixedDigits(rest, 2, &p.hour) && readSeparator(rest, ':') && readFixedDigits(rest, 2, &p.minute)
        && readSeparator(rest, ':') && readFixedDigits(rest, 2, &p.second) && readSeparator(rest, ' ');
    if (read && twelveHour) {
        const bool morning = startsWithNoCase(rest, "AM");
        read = (morning || startsWithNoCase(rest, "PM")) && p.hour >= 1 && p.hour <= 12;
        if (read) {
            rest.remove_prefix(2);
            p.hour = p.hour % 12 + (morning ? 0 : 12);
            read = readSeparator(rest, ' ');
        }
    }
    read = read && !rest.empty() && (rest.front() == '+' || rest.front() == '-');
    if (read) {
        p.zoneSign = rest.front();
        rest.remove_prefix(1);
        read = readFixedDigits(rest, 4, &p.zone) && rest.empty();
    }
    if (!read || p.year < 1 || p.month < 1 || p.month > 12 || p.day < 1 || p.day > daysInMonth(p.year, p.month)
        || p.hour > 23 || p.minute > 59 || p.second > 60 || p.zone / 100 > 23 || p.zone % 100 > 59)
        return false;
    *parts = p;
    return true;
}

std::string formatRecordDateParts(const RecordDateParts& p, bool twelveHour)
{
    char text[40];
    if (twelveHour) {
        const int hour = p.hour % 12 == 0 ? 12 : p.hour % 12;
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d %s %c%04d", p.year, p.month, p.day, hour,
            p.minute, p.second, p.hour < 12 ? "AM" : "PM", p.zoneSign, p.zone);
    } else {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d %c%04d", p.year, p.month, p.day, p.hour,
            p.minute, p.second, p.zoneSign, p.zone);
    }
    return text;
}

// Days from 1970-01-01 to the date of the proleptic Gregorian calendar.
std::int64_t recordDateDaysFromCivil(std::int64_t year, int month, int day)
{
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

} // namespace

bool ParseRecordDate(const char* text, MediumStyleDate* date)
{
    RecordDateParts parts;
    if (!text || !readRecordDateParts(text, false, &parts))
        return false;
    *date = MediumStyleDate{parts.year, parts.month, parts.day};
    return true;
}

std::optional<std::int64_t> RecordDateSeconds(const char* text)
{
    RecordDateParts parts;
    if (!text || !readRecordDateParts(text, false, &parts))
        return std::nullopt;
    const std::int64_t zoneSeconds = (std::int64_t(parts.zone / 100) * 60 + parts.zone % 100) * 60;
    const std::int64_t days = recordDateDaysFromCivil(parts.year, parts.month, parts.day);
    return days * 86400 + parts.hour * 3600 + parts.minute * 60 + parts.second
        - (parts.zoneSign == '-' ? -zoneSeconds : zoneSeconds);
}

std::string HandheldDateFromRecordDate(const char* text)
{
    RecordDateParts parts;
    if (!text || !readRecordDateParts(text, false, &parts))
        return {};
    return formatRecordDateParts(parts, true);
}

std::string RecordDateFromHandheldDate(const char* text)
{
    RecordDateParts parts;
    if (!text || !(readRecordDateParts(text, true, &parts) || readRecordDateParts(text, false, &parts)))
        return {};
    return formatRecordDateParts(parts, false);
}

const char* EnglishMonthName(int month)
{
    return month >= 1 && month <= 12 ? kMonthNames[static_cast<std::size_t>(month - 1)] : nullptr;
}
