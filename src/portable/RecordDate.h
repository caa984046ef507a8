#pragma once

// Dates as record text. The record date format is "yyyy-MM-dd HH:mm:ss ZZ": local date and time and the numeric
// offset from UTC, for instance "2004-03-05 00:00:00 +0100". Older records held medium-style dates with English
// month names ("March 05,2004", "05-Mar-04", "05 Mar,2004"), which are read here and rewritten in that format.
//
// Two-digit years ("dd-MMM-yy" with exactly two digits) fall in the hundred years that start 80 years before the
// current year: with 2025 as the current year, 45 is 1945 and 44 is 2044. Any other number of digits is taken as
// the year itself.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

// The time in the record date format, in the local time zone.
std::string FormatRecordDate(std::time_t time);

// The current date and time in the record date format.
std::string createTodaysDate();
// The same; the format is not used.
std::string createTodaysDateWithFormat(const char* unusedFormat);

// Reads a medium-style date, trying "MMMM dd,yyyy", then "dd-MMM-yy", then "dd MMM,yyyy", and answers it at
// midnight local time in the record date format. Nothing for a null or empty text; the current date and time for
// a text none of the patterns reads whole. The text's bytes are read in the system encoding. ("Mediumtyle": the
// published spelling of "medium style".)
std::optional<std::string> convertToLongFormatFromMediumtyle(const char* text);

// The same without the fallback: nothing for a null or empty text or one none of the patterns reads whole.
std::optional<std::string> RecordDateFromMediumStyle(const char* text);

// The parsing step on its own, with the current year given: fills the year (full), month (1-12) and day of a
// valid calendar date and answers true, or answers false.
struct MediumStyleDate {
    int year = 0;
    int month = 0;
    int day = 0;
};
bool ParseMediumStyleDate(const char* text, int currentYear, MediumStyleDate* date);

// The year a two-digit year stands for, by the rule above.
int ResolveTwoDigitYear(int twoDigitYear, int currentYear);

// Reads a text in the record date format, the whole of it, and fills the calendar date as written (the offset is
// checked but not applied, so the date stays the one the person saw). False for any other text.
bool ParseRecordDate(const char* text, MediumStyleDate* date);
// The moment a text in the record date format stands for, in seconds since 1970 (its offset applied); none for any
// other text.
std::optional<std::int64_t> RecordDateSeconds(const char* text);

// The handheld sync file's modification dates: the record date format with the hours 01 to 12 and "AM" or "PM"
// before the offset ("2012-05-06 01:45:00 PM +0200"). Neither depends on the locale.
// The 12-hour form of a text in the record date format; the empty text for any other text.
std::string HandheldDateFromRecordDate(const char* text);
// The record date form of a text in the 12-hour form or in the record date format; the empty text for any other.
std::string RecordDateFromHandheldDate(const char* text);

// The English name of the month (1-12), "January" .. "December"; null for any other number.
const char* EnglishMonthName(int month);
