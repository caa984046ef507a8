// Reading comma-separated record lines to the end of any text: every step moves on, a record holds at most twelve
// values and a category, and no value holds an LF.

#include "FuzzSupport.h"

#include "exchange/CSVRecordReader.h"
#include "exchange/TextTokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* begin = reinterpret_cast<const char*>(data);
    const char* end = begin + size;
    TessarinRecordLine line;
    for (const char* position = begin; !IsEndOfText(SkipReturns(position, end), end);) {
        const char* after = ProcessTessarinRecord(position, end, &line);
        FUZZ_REQUIRE(after > position && after <= end);
        FUZZ_REQUIRE(line.values.size() <= 12);
        FUZZ_REQUIRE(!line.category || line.values.size() == 12);
        for (const std::string& value : line.values)
            FUZZ_REQUIRE(value.find('\n') == std::string::npos);
        position = after;
    }
    return 0;
}
