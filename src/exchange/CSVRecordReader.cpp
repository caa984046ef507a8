#include "exchange/CSVRecordReader.h"

#include "exchange/CSVExport.h"
#include "exchange/QRFFormat.h"
#include "exchange/TextTokenizer.h"

const char* ProcessTessarinRecord(const char* position, const char* end, TessarinRecordLine* line)
{
    line->values.clear();
    line->category.reset();
    const auto length = static_cast<std::size_t>(end - position);
    if (HasHeader(position, length, kTessarinHeader)) {
        position = SkipLine(position, end);
    } else if (HasHeader(position, length, kTessarinqRFHeader)) {
        position = SkipLine(SkipLine(position, end), end);
    }
    position = SkipReturns(position, end);
    // Each value is read in its own place: no copy of it is left behind.
    while (!IsEndOfLine(position, end) && line->values.size() < kCSVValueCount)
        position = GetNextField(position, end, line->values.emplace_back());
    if (!IsEndOfLine(position, end))
        position = GetNextField(position, end, line->category.emplace());
    return position;
}
