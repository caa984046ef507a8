#include "exchange/ExportDate.h"

#include "portable/RecordDate.h"

#include <cstdio>

std::optional<std::string> createDateStringInFormat(const char* storedDate)
{
    MediumStyleDate date;
    if (!ParseRecordDate(storedDate, &date))
        return std::nullopt;
    char text[40];
    std::snprintf(text, sizeof text, "%s %02d,%04d", EnglishMonthName(date.month), date.day, date.year);
    return std::string(text);
}
