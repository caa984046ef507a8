#include "portable/Utf16Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf16TextTest, RoundTripsWellFormedTextAndRefusesTheRest)
{
    const std::u16string texts[] = {u"", u"plain", u"\u00fcber", u"\u20ac", u"\U0001F600", std::u16string(u"a\0b", 3)};
    for (const std::u16string& text : texts) {
        std::string bytes;
        std::u16string back;
        ASSERT_TRUE(Utf16ToUtf8(text, bytes));
        ASSERT_TRUE(Utf8ToUtf16(bytes, back));
        EXPECT_EQ(back, text);
    }
    EXPECT_EQ(
        [] {
            std::string b;
            Utf16ToUtf8(u"\u20ac", b);
            return b;
        }(),
        "\xE2\x82\xAC");

    std::string bytes = "kept";
    EXPECT_FALSE(Utf16ToUtf8(u"\xD800", bytes));
    EXPECT_FALSE(Utf16ToUtf8(u"\xDC00x", bytes));
    EXPECT_EQ(bytes, "kept");
    const char* refused[] = {
        "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80", "\xE2\x82", "\xFF"};
    for (const char* text : refused) {
        std::u16string units = u"kept";
        EXPECT_FALSE(Utf8ToUtf16(text, units)) << testing::PrintToString(std::string(text));
        EXPECT_EQ(units, u"kept");
    }
}

} // namespace
