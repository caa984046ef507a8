#include "portable/RecordDate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

// Runs the test in a fixed time zone (a POSIX rule, so no zone database is needed) and restores the previous one.
class RecordDateTest : public ::testing::Test {
protected:
    void useZone(const char* zone)
    {
        if (!m_saved) {
            const char* previous = std::getenv("TZ");
            m_saved = previous ? std::optional<std::string>(previous) : std::optional<std::string>("");
            m_hadZone = previous != nullptr;
        }
        setenv("TZ", zone, 1);
        tzset();
    }

    void TearDown() override
    {
        if (m_saved) {
            if (m_hadZone)
                setenv("TZ", m_saved->c_str(), 1);
            else
                unsetenv("TZ");
            tzset();
        }
    }

private:
    std::optional<std::string> m_saved;
    bool m_hadZone = false;
};

std::time_t utc(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return timegm(&t);
}

// True when the text is the record date of a moment between the two times.
bool isRecordDateBetween(const std::string& text, std::time_t from, std::time_t to)
{
    for (std::time_t t = from; t <= to; ++t) {
        if (FormatRecordDate(t) == text)
            return true;
    }
    return false;
}

} // namespace

TEST_F(RecordDateTest, FormatHasTheNumericOffsetOfTheLocalZone)
{
    const struct {
        const char* zone;
        std::time_t time;
        const char* text;
    } cases[] = {
        {"CET-1CEST,M3.5.0,M10.5.0/3", utc(2004, 3, 4, 23, 0, 0), "2004-03-05 00:00:00 +0100"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", utc(2004, 7, 1, 12, 30, 15), "2004-07-01 14:30:15 +0200"},
        {"EST5EDT,M3.2.0,M11.1.0", utc(2021, 12, 31, 23, 59, 59), "2021-12-31 18:59:59 -0500"},
        {"IST-5:30", utc(2020, 1, 2, 3, 4, 5), "2020-01-02 08:34:05 +0530"},
        {"UTC0", utc(1999, 12, 31, 0, 0, 0), "1999-12-31 00:00:00 +0000"},
    };
    for (const auto& c : cases) {
        useZone(c.zone);
        EXPECT_EQ(FormatRecordDate(c.time), c.text) << c.zone;
    }
}

TEST_F(RecordDateTest, TodaysDateIsNowInTheRecordFormat)
{
    const std::time_t before = std::time(nullptr);
    const std::string today = createTodaysDate();
    const std::string withFormat = createTodaysDateWithFormat("dd.MM.yyyy");
    const std::time_t after = std::time(nullptr);
    EXPECT_TRUE(std::regex_match(today, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d [+-]\d{4})"))) << today;
    EXPECT_TRUE(isRecordDateBetween(today, before, after));
    EXPECT_TRUE(isRecordDateBetween(withFormat, before, after));
}

TEST_F(RecordDateTest, MediumStyleDatesBecomeMidnightInTheRecordFormat)
{
    useZone("CET-1CEST,M3.5.0,M10.5.0/3");
    const struct {
        const char* text;
        const char* result;
    } cases[] = {
        {"March 05,2004", "2004-03-05 00:00:00 +0100"},
        {"march 5, 2004", "2004-03-05 00:00:00 +0100"},
        {"Mar 05,2004", "2004-03-05 00:00:00 +0100"},
        {"July 14,1999", "1999-07-14 00:00:00 +0200"},
        {"February 29,2004", "2004-02-29 00:00:00 +0100"},
        {"05-Mar-04", "2004-03-05 00:00:00 +0100"},
        {"05-March-2004", "2004-03-05 00:00:00 +0100"},
        {"31-Dec-99", "1999-12-31 00:00:00 +0100"},
        {"05 Mar,2004", "2004-03-05 00:00:00 +0100"},
        {"5 SEPTEMBER,2010", "2010-09-05 00:00:00 +0200"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convertToLongFormatFromMediumtyle(c.text), std::optional<std::string>(c.result)) << c.text;
}

// Every day of four years in zones whose offset changes at night, at midnight itself (skipping it or repeating the
// hour before it), by half an hour, or by a whole day, against mktime, which the conversion answers as.
TEST_F(RecordDateTest, MidnightIsMktimesOnEveryDayAroundOffsetChanges)
{
    static const char* const kMonths[] = {"January", "February", "March", "April", "May", "June", "July", "August",
        "September", "October", "November", "December"};
    std::vector<const char*> zones = {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "BRT3BRST,M10.3.0/0,M2.3.0/0",
        "XST3XDT,M10.3.0/24,M2.3.0/24", "YST3YDT,M10.3.0/0,M2.3.0/1", "LHST-10:30LHDT-11,M10.1.0,M4.1.0",
        "NST3:30NDT,M3.2.0/0:01,M11.1.0/0:01"};
    // Zone files where the machine has them: a day left out of the calendar, and a change of the standard offset.
    for (const char* file : {"Pacific/Apia", "America/Sao_Paulo", "Europe/Moscow"}) {
        if (std::ifstream(std::string("/usr/share/zoneinfo/") + file).good())
            zones.push_back(file);
    }
    for (const char* zone : zones) {
        useZone(zone);
        int differing = 0;
        for (int day = 0; day < 4 * 366 && differing < 5; ++day) {
            std::tm date{};
            date.tm_year = 2010 - 1900;
            date.tm_mday = 1 + day;
            (void)timegm(&date); // normalises the day into a month and year
            std::tm midnight{};
            midnight.tm_year = date.tm_year;
            midnight.tm_mon = date.tm_mon;
            midnight.tm_mday = date.tm_mday;
            midnight.tm_isdst = -1;
            const std::string expected = FormatRecordDate(std::mktime(&midnight));
            const std::string text = std::string(kMonths[date.tm_mon]) + " " + std::to_string(date.tm_mday) + ","
                + std::to_string(date.tm_year + 1900);
            const std::optional<std::string> converted = convertToLongFormatFromMediumtyle(text.c_str());
            if (converted != std::optional<std::string>(expected)) {
                ++differing;
                ADD_FAILURE() << zone << ": " << text << " gave " << converted.value_or("nothing") << ", mktime "
                              << expected;
            }
        }
    }
}

TEST_F(RecordDateTest, UnreadableTextGivesNowAndEmptyTextNothing)
{
    EXPECT_EQ(convertToLongFormatFromMediumtyle(""), std::nullopt);
    EXPECT_EQ(convertToLongFormatFromMediumtyle(nullptr), std::nullopt);
    for (const char* text : {"xyz", "February 30,2004", "March 05,2004 10:00", "Smarch 05,2004", "05/03/2004",
             "March 005,2004", "2004-03-05 00:00:00 +0100", "M\xe4rz 05,2004"}) {
        const std::time_t before = std::time(nullptr);
        const std::optional<std::string> result = convertToLongFormatFromMediumtyle(text);
        const std::time_t after = std::time(nullptr);
        ASSERT_TRUE(result.has_value()) << text;
        EXPECT_TRUE(isRecordDateBetween(*result, before, after)) << text << " gave " << *result;
    }
}

// Two-digit years fall in the hundred years starting 80 years before the current year; other digit counts are
// the year itself.
TEST_F(RecordDateTest, TwoDigitYearsUseTheEightyTwentyWindow)
{
    const struct {
        int twoDigits;
        int currentYear;
        int year;
    } cases[] = {
        {45, 2025, 1945},
        {44, 2025, 2044},
        {0, 2025, 2000},
        {99, 2025, 1999},
        {4, 2025, 2004},
        {0, 2080, 2000},
        {99, 2080, 2099},
        {18, 2099, 2118},
        {19, 2099, 2019},
        {19, 2000, 2019},
        {20, 2000, 1920},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveTwoDigitYear(c.twoDigits, c.currentYear), c.year) << c.twoDigits << " in " << c.currentYear;

    MediumStyleDate date;
    ASSERT_TRUE(ParseMediumStyleDate("05-Mar-44", 2025, &date));
    EXPECT_EQ(date.year, 2044);
    ASSERT_TRUE(ParseMediumStyleDate("05-Mar-45", 2025, &date));
    EXPECT_EQ(date.year, 1945);
    ASSERT_TRUE(ParseMediumStyleDate("05-Mar-1844", 2025, &date));
    EXPECT_EQ(date.year, 1844);
    ASSERT_TRUE(ParseMediumStyleDate("05-Mar-4", 2025, &date));
    EXPECT_EQ(date.year, 4);
    // A four-digit-year pattern reads two digits as the year itself.
    ASSERT_TRUE(ParseMediumStyleDate("March 05,04", 2025, &date));
    EXPECT_EQ(date.year, 4);
    EXPECT_EQ(date.month, 3);
    EXPECT_EQ(date.day, 5);
}

namespace {

// The handheld file's 12-hour form and the record date format, both ways. "" stands for "not a date of either form".
struct HandheldDateCase {
    const char* recordDate; // the 24-hour form
    const char* handheldDate; // its 12-hour form
};

const HandheldDateCase kHandheldDateCases[] = {
    {"2012-05-06 13:45:00 +0200", "2012-05-06 01:45:00 PM +0200"},
    {"2012-05-06 00:30:00 -0530", "2012-05-06 12:30:00 AM -0530"},
    {"2012-05-06 12:00:00 +0000", "2012-05-06 12:00:00 PM +0000"},
    {"2012-05-06 11:59:59 +0100", "2012-05-06 11:59:59 AM +0100"},
    {"2012-12-31 23:59:59 +1400", "2012-12-31 11:59:59 PM +1400"},
};

TEST(HandheldDate, TheTwoFormsConvertIntoEachOtherKeepingTheOffset)
{
    for (const HandheldDateCase& c : kHandheldDateCases) {
        EXPECT_EQ(HandheldDateFromRecordDate(c.recordDate), c.handheldDate) << c.recordDate;
        EXPECT_EQ(RecordDateFromHandheldDate(c.handheldDate), c.recordDate) << c.handheldDate;
        // A file may hold either form.
        EXPECT_EQ(RecordDateFromHandheldDate(c.recordDate), c.recordDate) << c.recordDate;
    }
    EXPECT_EQ(RecordDateFromHandheldDate("2012-05-06 01:45:00 pm +0200"), "2012-05-06 13:45:00 +0200");
}

TEST(HandheldDate, AnythingElseGivesTheEmptyText)
{
    const char* const notDates[] = {"", "yesterday", "2012-05-06 13:45:00", "2012-05-06 13:45:00 +0200 ",
        "2012-5-06 13:45:00 +0200", "2012-02-30 10:00:00 +0200", "2012-05-06 24:00:00 +0200",
        "2012-05-06 13:45:00 PM +0200", "2012-05-06 00:45:00 AM +0200", "2012-05-06 01:45:00 XM +0200",
        "2012-05-06 01:45:00 PM+0200", "2012-05-06 10:00:00 +2460", "March 05,2004"};
    for (const char* text : notDates) {
        EXPECT_EQ(RecordDateFromHandheldDate(text), "") << text;
        // The 12-hour form is written only from the record date format.
        EXPECT_EQ(HandheldDateFromRecordDate(text), "") << text;
    }
    EXPECT_EQ(HandheldDateFromRecordDate("2012-05-06 01:45:00 PM +0200"), "");
    EXPECT_EQ(RecordDateFromHandheldDate(nullptr), "");
    EXPECT_EQ(HandheldDateFromRecordDate(nullptr), "");
}

} // namespace
TEST(RecordDateSecondsTest, AFullRecordDateIsAMomentWithItsOffsetApplied)
{
    EXPECT_EQ(RecordDateSeconds("1970-01-01 00:00:00 +0000"), std::int64_t(0));
    EXPECT_EQ(RecordDateSeconds("2026-01-02 10:00:00 +0200"), RecordDateSeconds("2026-01-02 08:00:00 +0000"));
    EXPECT_EQ(RecordDateSeconds("2024-02-29 23:59:59 -0130"), std::int64_t(1709256599));
    EXPECT_EQ(RecordDateSeconds("1969-12-31 23:59:59 +0000"), std::int64_t(-1));
    for (const char* text : std::initializer_list<const char*>{
             "", "yesterday", "2026-02-30 10:00:00 +0000", "2026-01-02 10:00:00", nullptr})
        EXPECT_FALSE(RecordDateSeconds(text)) << (text ? text : "null");
}
