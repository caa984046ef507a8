// The readers of the exports that separate values by a character: TopSecret and YAPS (commas), 1Password (tabs).

#include "exchange/OtherExportReaders.h"

#include "exchange/TextTokenizer.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A TopSecret line x, y, z becomes z, x, five empty values and y.
constexpr std::size_t kTopSecretEntries = 8;
constexpr std::size_t kTopSecretSlots[] = {1, 7, 0};
// YAPS puts an empty value before the seventh.
constexpr std::size_t kYAPSEmptyBefore = 6;
// 1Password: the tenth value (after the type name and nine values, then the empty date) takes the rest of the line,
// and the list is padded to twelve.
constexpr std::size_t k1PasswordRestOfLineAt = 10;
constexpr std::size_t k1PasswordEntries = 12;
constexpr char k1PasswordValueStop[] = "#";

bool beginsWith(const char* position, const char* end, const char* text)
{
    return HasHeader(position, static_cast<std::size_t>(end - position), text);
}

} // namespace

const char* ProcessTopSecretRecord(const char* position, const char* end, ImportEntry* entry)
{
    entry->clear();
    // A line of blanks is an empty line: its first value would otherwise be read from the next line.
    position = SkipWhiteSp(position, end, false);
    if (IsEndOfText(position, end))
        return position;
    entry->values.resize(kTopSecretEntries);
    WipedText value;
    for (std::size_t index = 0; !IsEndOfLine(position, end); ++index) {
        position = GetNextField(position, end, value.text);
        if (index < std::size(kTopSecretSlots))
            entry->values[kTopSecretSlots[index]].swap(value.text);
    }
    return position;
}

const char* ProcessYAPSRecord(const char* position, const char* end, ImportEntry* entry)
{
    entry->clear();
    if (beginsWith(position, end, kYAPSHeader))
        position = SkipLine(position, end);
    if (beginsWith(position, end, kYapsNextRecord))
        position += std::char_traits<char>::length(kYapsNextRecord);
    while (!IsEndOfText(position, end) && !beginsWith(position, end, kYapsNextRecord)) {
        if (entry->values.size() == kYAPSEmptyBefore)
            entry->values.emplace_back();
        std::string& value = entry->values.emplace_back();
        position = GetNextSpecialField(position, end, value, kYapsNextRecord);
        // The line end between a record's last value and the next "#" belongs to no value.
        value.erase(value.find_last_not_of('\r') + 1);
    }
    return position;
}

const char* Process1Password(const char* position, const char* end, ImportEntry* entry)
{
    entry->clear();
    // Lines beginning "Category" are passed over up to their end; then the position goes to the start of the next
    // line, which at the start of the text passes over the line of column names.
    const char* passed = position;
    for (const char* next = SkipReturns(passed, end); beginsWith(next, end, k1PasswordCategoryLabel);
         next = SkipReturns(passed, end))
        passed = LineEndOf(next, end);
    position = SkipLine(passed, end);
    // Category lines right after the column names are passed over as well.
    while (beginsWith(position, end, k1PasswordCategoryLabel))
        position = SkipLine(position, end);

    std::vector<std::string>& values = entry->values;
    values.emplace_back();
    while (!IsEndOfLine(position, end)) {
        if (values.size() == k1PasswordRestOfLineAt) {
            values.emplace_back();
            const char* start = SkipWhiteSp(position, end, true);
            position = LineEndOf(start, end);
            values.emplace_back(start, position);
            break;
        }
        std::string& value = values.emplace_back();
        // A tab right at the position separates an empty value: empty columns keep the columns after them in place.
        if (*position == '\t')
            ++position;
        else
            position = GetNextField1Password(position, end, value, k1PasswordValueStop);
        if (IsEndOfLine(position, end))
            break;
    }
    // The last value of a line is kept however many the line holds; the list always ends with the date and notes.
    if (values.size() > 1)
        values.resize(std::max(values.size(), k1PasswordEntries));
    return position;
}
