#include "portable/CString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string text(const CString& s)
{
    return s.GetUniCharPtr();
}

TEST(CString, Trims)
{
    struct Case {
        const char* input;
        const char* left;
        const char* right;
        const char* both;
    };
    for (const Case c : {Case{" \t abc \r\n", "abc \r\n", " \t abc", "abc"}, Case{"   ", "", "", ""},
             Case{"", "", "", ""}, Case{"a b", "a b", "a b", "a b"}, Case{"\n\nx", "x", "\n\nx", "x"}}) {
        CString left(c.input), right(c.input), both(c.input);
        left.TrimLeft();
        right.TrimRight();
        both.TrimLeft();
        both.TrimRight();
        EXPECT_STREQ(left, c.left) << c.input;
        EXPECT_STREQ(right, c.right) << c.input;
        EXPECT_STREQ(both, c.both) << c.input;
    }
}

TEST(CString, ViewIsMacRomanAndRoundTrips)
{
    std::string all;
    for (int byte = 1; byte < 256; ++byte)
        all.push_back(char(byte));
    const CString s(all.c_str());
    EXPECT_EQ(s.GetLength(), 255);
    EXPECT_EQ(s.GetUniCharPtr()[0x8E - 1], u'é');
    EXPECT_EQ(s.GetUniCharPtr()[0xDB - 1], u'€');
    EXPECT_EQ(std::string(s), all);
    EXPECT_EQ(std::string(CString(u"caf\u00e9")), "caf\x8E");
}

TEST(CString, NoViewWhenTooLongOrNotRepresentable)
{
    EXPECT_NE(static_cast<const char*>(CString(std::string(14999, 'x').c_str())), nullptr);
    EXPECT_EQ(static_cast<const char*>(CString(std::string(15000, 'x').c_str())), nullptr);

    CString cyrillic(u"\u0416");
    EXPECT_EQ(static_cast<const char*>(cyrillic), nullptr);
    EXPECT_EQ(cyrillic.GetBuffer(), nullptr);
    EXPECT_LT(cyrillic.Compare(""), 0);
    EXPECT_EQ(cyrillic.GetAt(0), '\0');

    // A copy keeps the text whole even though it has no view.
    CString copy = cyrillic;
    copy += cyrillic;
    EXPECT_EQ(text(copy), u"\u0416\u0416");
}

TEST(CString, ViewStaysValidUntilTheStringChanges)
{
    CString s("abc");
    const char* view = s;
    EXPECT_EQ(static_cast<const char*>(s), view);
    s += "def";
    EXPECT_STREQ(s, "abcdef");
}

TEST(CString, AssignAndAppend)
{
    CString s("a");
    s.Assign("b"); // appends
    s.Assign("cdefgh", 2);
    EXPECT_STREQ(s, "abcd");
    s = "new";
    EXPECT_STREQ(s, "new");
    s = nullptr;
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.GetLength(), 0);

    const std::string longText(150, 'z');
    s.Assign(longText.c_str(), 150);
    EXPECT_EQ(s.GetLength(), 99);

    s.AssignUniChar(u"\u0416x", 2);
    s.AppendUniChar(u"yz", 1);
    EXPECT_EQ(text(s), u"\u0416xy");
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CString, Compare)
{
    struct Case {
        const char* a;
        const char* b;
        int exact;
        int noCase;
    };
    for (const Case c : {Case{"abc", "abc", 0, 0}, Case{"abc", "ABC", 1, 0}, Case{"abc", "abd", -1, -1},
             Case{"ab", "abc", -1, -1}, Case{"", nullptr, 0, 0}, Case{"\x8E", "e", 1, 1}}) {
        const CString s(c.a);
        const auto sign = [](int v) { return (v > 0) - (v < 0); };
        EXPECT_EQ(sign(s.Compare(c.b)), c.exact) << c.a;
        EXPECT_EQ(sign(s.CompareNoCase(c.b)), c.noCase) << c.a;
    }
}

TEST(CString, CutsAndRemovals)
{
    CString s("abcdef");
    EXPECT_EQ(s.GetAt(2), 'c');
    EXPECT_EQ(s.GetAt(6), '\0');
    EXPECT_EQ(s.GetAt(-1), '\0');

    s.Remove(1, 2);
    EXPECT_STREQ(s, "adef");
    s.Remove(3, 10);
    EXPECT_STREQ(s, "ade");
    s.Remove(5, 1);
    s.Remove(-1, 1);
    EXPECT_STREQ(s, "ade");

    EXPECT_STREQ(s.GetBufferSetLength(2), "ad");
    s.ReleaseBuffer();
    EXPECT_STREQ(s, "ad");
    s.ReleaseBuffer(1);
    EXPECT_STREQ(s, "a");
}

} // namespace
