#pragma once

// Reading one record line of the comma-separated export back.

#include <optional>
#include <string>
#include <vector>

// The values of one line: at most twelve (type name, fields 1 to 9, date, notes), and the category when the line
// goes on after twelve.
struct TessarinRecordLine {
    std::vector<std::string> values;
    std::optional<std::string> category;
};

// Skips the header line ("Tessarin Export File", or the two lines of a qRF 1.0 text) when the position is at one,
// then empty lines, then reads one record line. Answers the position after it: a line of more than thirteen values
// leaves the rest to be read as a further record.
const char* ProcessTessarinRecord(const char* position, const char* end, TessarinRecordLine* line);
