#include "portable/StringTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

std::string joined(const Strings& strings)
{
    std::string bytes;
    for (const auto& s : strings)
        bytes.append(s).push_back('\0');
    return bytes;
}

// A block holding a `header`-byte header (bytes 1, 2, 3 ...) followed by a string table.
class TableBlock {
public:
    TableBlock(std::uint16_t header, const Strings& strings)
        : m_header(header)
    {
        const std::string table = joined(strings);
        m_handle = NewHandle(header + table.size());
        char* data = static_cast<char*>(MemHandleLock(m_handle));
        for (std::uint16_t i = 0; i < header; ++i)
            data[i] = char(i + 1);
        std::memcpy(data + header, table.data(), table.size());
        HUnlock(m_handle);
    }
    ~TableBlock() { DisposeHandle(m_handle); }

    MemHandle handle() const { return m_handle; }

    // The block's bytes after its header; checks that the header is untouched.
    std::string table() const
    {
        const char* data = static_cast<const char*>(MemHandleLock(m_handle));
        for (std::uint16_t i = 0; i < m_header; ++i)
            EXPECT_EQ(data[i], char(i + 1));
        std::string bytes(data + m_header, GetHandleSize(m_handle) - m_header);
        HUnlock(m_handle);
        return bytes;
    }

private:
    std::uint16_t m_header;
    MemHandle m_handle = nullptr;
};

TEST(StringTable, ReplaceString)
{
    struct Case {
        const char* name;
        std::uint16_t index;
        const char* text;
        Strings expected;
    };
    const Strings start = {"alpha", "", "gamma"};
    const Case cases[] = {
        {"grow", 0, "alphabet", {"alphabet", "", "gamma"}},
        {"shrink", 0, "al", {"al", "", "gamma"}},
        {"same length", 2, "GAMMA", {"alpha", "", "GAMMA"}},
        {"grow the empty string", 1, "beta", {"alpha", "beta", "gamma"}},
        {"grow the last string", 2, "gamma ray", {"alpha", "", "gamma ray"}},
        {"shrink the last string", 2, "g", {"alpha", "", "g"}},
        {"null", 0, nullptr, {"", "", "gamma"}},
        {"empty", 2, "", {"alpha", "", ""}},
    };
    for (std::uint16_t header : std::initializer_list<std::uint16_t>{0, 62}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " behind a header of " + std::to_string(header));
            TableBlock block(header, start);
            EXPECT_TRUE(STReplaceString(block.handle(), header, c.index, c.text));
            EXPECT_EQ(block.table(), joined(c.expected));
            EXPECT_EQ(STNumStrings(block.table().data(), std::uint16_t(block.table().size())), 3);
        }
    }
}

TEST(StringTable, ReplaceByTextOfTheSameLengthNeitherMovesNorResizes)
{
    TableBlock block(62, {"one", "two", "three"});
    const void* before = MemHandleLock(block.handle());
    ASSERT_TRUE(STReplaceString(block.handle(), 62, 1, "TWO"));
    EXPECT_EQ(MemHandleLock(block.handle()), before);
    EXPECT_EQ(block.table(), joined({"one", "TWO", "three"}));
}

TEST(StringTable, ReplaceLeavesTheBlockUnlocked)
{
    TableBlock block(0, {"a", "b"});
    MemHandleLock(block.handle());
    ASSERT_TRUE(STReplaceString(block.handle(), 0, 0, "abc"));
    // Only an unlocked block can move to grow far beyond its room.
    EXPECT_EQ(MemHandleResize(block.handle(), 10000), kMemNoErr);
}

TEST(StringTable, ReplaceRefusesATablePast65535Bytes)
{
    // 65,531 bytes of a long string and its zero, then "xy" and its zero: 65,534 bytes.
    const Strings start = {std::string(65530, 'a'), "xy"};
    for (std::uint16_t header : std::initializer_list<std::uint16_t>{0, 62}) {
        SCOPED_TRACE(header);
        TableBlock block(header, start);
        EXPECT_TRUE(STReplaceString(block.handle(), header, 1, "xyz")); // exactly 65,535 bytes
        const std::string full = block.table();
        ASSERT_EQ(full.size(), 65535u);
        EXPECT_FALSE(STReplaceString(block.handle(), header, 1, "wxyz"));
        EXPECT_FALSE(STReplaceString(block.handle(), header, 0, std::string(65531, 'b').c_str()));
        EXPECT_EQ(block.table(), full);
        EXPECT_TRUE(STReplaceString(block.handle(), header, 1, "w")); // shrinking is always allowed
    }
}

TEST(StringTable, ReplaceRefusesWhatItCannotDoAndChangesNothing)
{
    TableBlock block(0, {"one", "two"});
    const std::string before = block.table();
    EXPECT_FALSE(STReplaceString(block.handle(), 0, 2, "three")); // no string 2 in the block
    EXPECT_FALSE(STReplaceString(block.handle(), 9, 0, "x")); // the table would start past the block
    EXPECT_FALSE(STReplaceString(nullptr, 0, 0, "x"));
    MemSetAllocationFailure(true);
    EXPECT_FALSE(STReplaceString(block.handle(), 0, 0, "a much longer string"));
    MemSetAllocationFailure(false);
    EXPECT_EQ(block.table(), before);
}

// Replacing several strings at once gives the table that replacing them one after the other gives.
TEST(StringTable, ReplaceStringsGivesTheTableOfOneReplacementAfterAnother)
{
    struct Case {
        const char* name;
        std::vector<STReplacement> replacements;
    };
    const Strings start = {"alpha", "", "gamma", "delta", ""};
    const Case cases[] = {
        {"none", {}},
        {"every string, growing and shrinking", {{0, "a"}, {1, "beta"}, {2, ""}, {3, "delta force"}, {4, nullptr}}},
        {"the first and the last", {{0, "ALPHA and more"}, {4, "epsilon"}}},
        {"strings between left alone", {{1, "b"}, {3, "d"}}},
    };
    for (std::uint16_t header : std::initializer_list<std::uint16_t>{0, 62}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " behind a header of " + std::to_string(header));
            TableBlock oneByOne(header, start);
            for (const STReplacement& replacement : c.replacements)
                ASSERT_TRUE(STReplaceString(oneByOne.handle(), header, replacement.index, replacement.string));
            TableBlock atOnce(header, start);
            EXPECT_TRUE(STReplaceStrings(atOnce.handle(), header, c.replacements.data(), c.replacements.size()));
            EXPECT_EQ(atOnce.table(), oneByOne.table());
        }
    }
}

TEST(StringTable, ReplaceStringsRefusesWhatItCannotDoAndChangesNothing)
{
    TableBlock block(0, {std::string(65530, 'a'), "xy"});
    const std::string before = block.table();
    const std::vector<std::vector<STReplacement>> refused = {
        {{1, "b"}, {0, "a"}}, // not ascending
        {{1, "b"}, {1, "c"}}, // the same string twice
        {{2, "three"}}, // no string 2 in the block
        {{1, "wxyz"}}, // a table past 65,535 bytes
    };
    for (const std::vector<STReplacement>& replacements : refused)
        EXPECT_FALSE(STReplaceStrings(block.handle(), 0, replacements.data(), replacements.size()));
    MemSetAllocationFailure(true);
    const STReplacement longer{1, "a much longer string"};
    EXPECT_FALSE(STReplaceStrings(block.handle(), 0, &longer, 1));
    MemSetAllocationFailure(false);
    EXPECT_EQ(block.table(), before);
    // Shrinking one string while growing another stays within the limit.
    const std::string shorter(65520, 'a');
    const std::vector<STReplacement> balanced = {{0, shorter.c_str()}, {1, "a longer text"}};
    EXPECT_TRUE(STReplaceStrings(block.handle(), 0, balanced.data(), balanced.size()));
}

TEST(StringTable, Walkers)
{
    std::string bytes = joined({"ab", "", "cde", ""});
    char* table = bytes.data();

    EXPECT_EQ(STGotoString(table, 0), table);
    EXPECT_EQ(STGotoString(table, 2), table + 4);

    char* cursor = table + 3;
    std::uint16_t length = 99;
    EXPECT_EQ(STGetString(&cursor, &length), table + 3);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(cursor, table + 4);
    EXPECT_STREQ(STGetString(&cursor, &length), "cde");
    EXPECT_EQ(length, 3);

    EXPECT_EQ(STGotoPrevious(table, table + 4), table + 3);
    EXPECT_EQ(STGotoPrevious(table, table + 3), table);
    EXPECT_EQ(STGotoPrevious(table, table), table);

    EXPECT_EQ(STSizeOf(table, 3), 8);
    std::uint16_t count = 99;
    EXPECT_EQ(STSizeOfDoubleNULLTerminated(table, &count), 3);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(STSizeOfDoubleNULLTerminated(table + 3, &count), 0);
    EXPECT_EQ(count, 0);
}

TEST(StringTable, NumStrings)
{
    const std::string bytes = joined({"ab", "", "cde"});
    struct Case {
        std::uint16_t size;
        std::uint16_t expected;
    };
    for (const Case c : {Case{0, 0}, Case{3, 1}, Case{4, 2}, Case{6, 0xFFFF}, Case{8, 3}})
        EXPECT_EQ(STNumStrings(bytes.data(), c.size), c.expected) << c.size;
}

TEST(StringTable, AppendString)
{
    char buffer[16] = {};
    char* cursor = buffer;
    std::uint16_t size = 0;
    STAppendString(&cursor, &size, "hi");
    STAppendString(&cursor, &size, nullptr);
    STAppendString(&cursor, &size, "yo");
    EXPECT_EQ(size, 7);
    EXPECT_EQ(cursor, buffer + 7);
    EXPECT_EQ(std::string(buffer, 7), joined({"hi", "", "yo"}));
}

} // namespace

namespace {

struct WalkCase {
    const char* name;
    std::string table;
    std::vector<std::string> strings;
    bool lastTerminated;
};

class StringWalkerTest : public ::testing::TestWithParam<WalkCase> { };

TEST_P(StringWalkerTest, WalksOnlyWithinTheTable)
{
    const WalkCase& c = GetParam();
    // A copy of exactly the table's bytes, so that a read past them is caught by the sanitizers.
    const std::vector<char> bytes(c.table.begin(), c.table.end());
    StringWalker walker(bytes.data(), bytes.size());
    std::vector<std::string> found;
    std::string_view string;
    while (walker.next(&string))
        found.emplace_back(string);
    EXPECT_EQ(found, c.strings);
    EXPECT_EQ(walker.terminated(), c.lastTerminated);
    EXPECT_FALSE(walker.next(&string));
}

INSTANTIATE_TEST_SUITE_P(Tables, StringWalkerTest,
    ::testing::Values(WalkCase{"Empty", std::string(), {}, true},
        WalkCase{"Strings", std::string("ab\0\0cde\0", 8), {"ab", "", "cde"}, true},
        WalkCase{"LastOneWithoutItsZero", std::string("ab\0cd", 5), {"ab", "cd"}, false},
        WalkCase{"OnlyZeros", std::string("\0\0", 2), {"", ""}, true}),
    [](const ::testing::TestParamInfo<WalkCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
