#include "portable/TextTranslation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(TextTranslation, TranslateTextLeavesBytesUnchanged)
{
    char body[] = "caf\xC3\xA9\0\x8E\xFF";
    const std::string before(body, sizeof body);
    TranslateText(body, sizeof body, kTranslateToDesktop);
    TranslateText(body, sizeof body, kTranslateToStored);
    EXPECT_EQ(std::string(body, sizeof body), before);
}

TEST(TextTranslation, BetweenCharacterSets)
{
    struct Case {
        std::int32_t from;
        const char* source;
        std::int32_t to;
        std::string expected;
    };
    const Case cases[] = {
        {kCharSetUTF8, "h\xC3\xA9llo", kCharSetWindowsLatin1, "h\xE9llo"},
        {kCharSetUTF8, "\xE2\x82\xAC", kCharSetMacRoman, "\xDB"},
        {kCharSetUTF8, "\xE6\x97\xA5\xE6\x9C\xAC", kCharSetShiftJIS, "\x93\xFA\x96\x7B"},
        {kCharSetUTF8, "\xE4\xB8\xAD\xE6\x96\x87", kCharSetGB2312, "\xD6\xD0\xCE\xC4"},
        {kCharSetUTF8,
            "a\xCE\xA9"
            "b",
            kCharSetWindowsLatin1, "a?b"},
        {kCharSetUTF8, "\xE6\x97\xA5", kCharSetMacRoman, "?"},
        {kCharSetUTF8, "\xF0\x9F\x98\x80!", kCharSetShiftJIS, "?!"},
        {kCharSetWindowsLatin1, "\xE9\x80", kCharSetUTF8, "\xC3\xA9\xE2\x82\xAC"},
        {1234, "\xE9", kCharSetUTF8, "\xC3\xA9"}, // an unknown set reads as Windows Latin 1
        {kCharSetMacRoman, "\x8E", kCharSetUTF8, "\xC3\xA9"},
        {kCharSetShiftJIS, "\x93\xFA", kCharSetGB2312, "\xC8\xD5"},
        {kCharSetUTF8, "\xC3", kCharSetWindowsLatin1, ""}, // not UTF-8: nothing converts
    };
    for (const Case& c : cases) {
        char buffer[32];
        std::memset(buffer, 'X', sizeof buffer);
        const std::int32_t written = CP_TranslateText(c.from, c.source, -1, c.to, buffer, sizeof buffer);
        EXPECT_EQ(std::string(buffer), c.expected) << c.source;
        EXPECT_EQ(written, std::int32_t(c.expected.size())) << c.source;
    }
}

TEST(TextTranslation, ResultIsCutToWholeCharactersThatFit)
{
    char buffer[8];
    EXPECT_EQ(CP_TranslateText(kCharSetUTF8, "abcdefghij", -1, kCharSetWindowsLatin1, buffer, 4), 3);
    EXPECT_STREQ(buffer, "abc");
    // Three two-byte characters do not fit in four bytes; the second is not split.
    EXPECT_EQ(CP_TranslateText(kCharSetUTF8, "\xC3\xA9\xC3\xA9\xC3\xA9", -1, kCharSetUTF8, buffer, 4), 2);
    EXPECT_STREQ(buffer, "\xC3\xA9");
    // A non-negative length bounds the source.
    EXPECT_EQ(CP_TranslateText(kCharSetUTF8, "abcdef", 2, kCharSetUTF8, buffer, sizeof buffer), 2);
    EXPECT_STREQ(buffer, "ab");
}

TEST(TextTranslation, UTF16CountsUnits)
{
    char buffer[16];
    EXPECT_EQ(CP_TranslateText(kCharSetUTF8, "a\xC3\xA9\xF0\x9F\x98\x80", -1, kCharSetUTF16, buffer, sizeof buffer), 4);
    char16_t units[5];
    std::memcpy(units, buffer, sizeof units);
    EXPECT_EQ(std::u16string(units, 5), std::u16string(u"a\u00e9\U0001F600") + u'\0');

    char back[16];
    EXPECT_EQ(CP_TranslateText(kCharSetUTF16, buffer, -1, kCharSetUTF8, back, sizeof back), 7);
    EXPECT_STREQ(back, "a\xC3\xA9\xF0\x9F\x98\x80");

    // Room for two units and the terminating zero unit.
    EXPECT_EQ(CP_TranslateText(kCharSetUTF8, "abc", -1, kCharSetUTF16, buffer, 6), 2);
}

} // namespace
