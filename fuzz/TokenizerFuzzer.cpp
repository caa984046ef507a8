// Every scanner of the exchange tokenizer walking a whole text as a reader does: from the start to the end, each
// step consuming at least one byte or stopping where the caller steps over a line end itself. A scanner must never
// read past the end (AddressSanitizer reports it: the input has exactly its size), never answer a position outside
// the text, and keep its rules for what a value may hold.

#include "FuzzSupport.h"

#include "exchange/TextTokenizer.h"

#include <functional>
#include <string>

namespace {

using Scan = std::function<const char*(const char*, const char*, std::string&)>;

// Walks the text with the scanner; where it does not move, the walk steps over one byte as a reader skipping a
// line end or a stop text would.
void walk(const char* begin, const char* end, const Scan& scan, const std::function<void(const std::string&)>& check)
{
    std::string value;
    for (const char* position = begin; !IsEndOfText(position, end);) {
        const char* after = scan(position, end, value);
        FUZZ_REQUIRE(after >= position && after <= end);
        check(value);
        position = after == position ? position + 1 : after;
    }
}

bool holds(const std::string& value, char c)
{
    return value.find(c) != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* begin = reinterpret_cast<const char*>(data);
    const char* end = begin + size;
    const auto none = [](const std::string&) {};

    walk(
        begin, end, [](const char* p, const char* e, std::string& v) { return GetNextField(p, e, v); },
        [](const std::string& v) { FUZZ_REQUIRE(!holds(v, '\n') && !holds(v, '\v')); });
    walk(
        begin, end, [](const char* p, const char* e, std::string& v) { return GetNextLine(p, e, v); },
        [](const std::string& v) { FUZZ_REQUIRE(!holds(v, '\n') && !holds(v, '\r')); });
    walk(
        begin, end, [](const char* p, const char* e, std::string& v) { return GetNextLine(p, e, v, 8); },
        [](const std::string& v) { FUZZ_REQUIRE(v.size() <= 8); });
    walk(
        begin, end,
        [](const char* p, const char* e, std::string& v) { return GetNextSpecialField(p, e, v, "Password:"); },
        [](const std::string& v) { FUZZ_REQUIRE(!holds(v, '\n')); });
    walk(
        begin, end, [](const char* p, const char* e, std::string& v) { return GetNextField1Password(p, e, v, "#"); },
        [](const std::string& v) { FUZZ_REQUIRE(!holds(v, '\n') && !holds(v, '\r') && !holds(v, '\t')); });
    walk(
        begin, end, [](const char* p, const char* e, std::string& v) { return ReadHexBytes(p, e, v); }, none);
    walk(
        begin, end,
        [](const char* p, const char* e, std::string& v) {
            int number = 0;
            const char* after = ReadNumber(p, e, &number);
            v = std::to_string(number);
            return after;
        },
        none);
    walk(
        begin, end,
        [](const char* p, const char* e, std::string& v) {
            bool flag = false;
            const char* after = ReadBool(p, e, &flag);
            v.assign(1, flag ? 'T' : 'F');
            return after;
        },
        none);
    walk(
        begin, end, [](const char* p, const char* e, std::string&) { return SkipLine(p, e); }, none);
    walk(
        begin, end, [](const char* p, const char* e, std::string&) { return SkipWhiteSp(p, e, true); }, none);

    std::string text(begin, size);
    TrimBuffer(text);
    FUZZ_REQUIRE(text.empty() || (text.front() != ' ' && text.back() != '\r'));
    trimwhitespace(text);
    FUZZ_REQUIRE(text.empty() || !IsWhiteSp(text.back()));
    return 0;
}
