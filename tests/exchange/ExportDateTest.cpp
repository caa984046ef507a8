#include "exchange/ExportDate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Sets TZ for the length of a test and restores it.
class TimeZone {
public:
    explicit TimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone()
    {
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_old;
};

struct DateCase {
    const char* name;
    const char* stored;
    std::optional<std::string> written;
};

class CreateDateStringTable : public ::testing::TestWithParam<DateCase> { };

TEST_P(CreateDateStringTable, KeepsTheCalendarDateAsWrittenInEveryZone)
{
    for (const char* zone : {"UTC", "America/Los_Angeles", "Pacific/Kiritimati"}) {
        const TimeZone timeZone(zone);
        EXPECT_EQ(createDateStringInFormat(GetParam().stored), GetParam().written) << zone;
    }
}

const DateCase kDateCases[] = {
    {"after_midnight_east_of_utc", "2020-01-05 00:30:00 +0100", "January 05,2020"},
    {"late_evening_west_of_utc", "2021-12-31 23:59:59 -0800", "December 31,2021"},
    {"leap_day", "2024-02-29 12:00:00 +0000", "February 29,2024"},
    {"not_a_date", "xyz", std::nullopt},
    {"empty", "", std::nullopt},
    {"null", nullptr, std::nullopt},
    {"medium_style", "January 05,2020", std::nullopt},
    {"no_offset", "2020-01-05 00:30:00", std::nullopt},
    {"month_13", "2020-13-05 00:30:00 +0100", std::nullopt},
    {"february_30", "2021-02-30 00:00:00 +0000", std::nullopt},
    {"trailing_text", "2020-01-05 00:30:00 +0100x", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Dates, CreateDateStringTable, ::testing::ValuesIn(kDateCases),
    [](const ::testing::TestParamInfo<DateCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
