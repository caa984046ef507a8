#pragma once

#include <optional>
#include <string>

// A stored record date ("yyyy-MM-dd HH:mm:ss +hhmm") as "MMMM dd,yyyy" with English month names, the calendar date
// as written (so the day does not move with the local time zone); nothing for a text that is not a stored date.
std::optional<std::string> createDateStringInFormat(const char* storedDate);
