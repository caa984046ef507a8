#include "model/TessarExtendedString.h"
#include "model/CTessarString.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace TessarExtendedString;

TEST(TessarExtendedString, FileSizeTable)
{
    const struct {
        std::int32_t size;
        const char* expected;
    } cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"}, // a count with its noun in the singular
        {-1, "-1 bytes"},
        {-5, "-5 bytes"},
        {1022, "1022 bytes"},
        {1023, "1.0 KB"}, // the threshold is 1023, not 1024
        {1536, "1.5 KB"},
        {1047551, "1023.0 KB"},
        {1047552, "1.0 MB"},
        {1048576, "1.0 MB"},
        {1073741824, "1.0 GB"},
        {INT32_MAX, "2.0 GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stringFromFileSize(c.size), QString::fromLatin1(c.expected)) << c.size;
}

TEST(TessarExtendedString, CCharactersStopAtLengthOrZero)
{
    EXPECT_EQ(stringWithCCharacters("abcdef", 3), QStringLiteral("abc"));
    EXPECT_EQ(stringWithCCharacters("abc\0def", 7), QStringLiteral("abc"));
    EXPECT_EQ(stringWithInternationalCharacters("abc"), QStringLiteral("abc"));

    const QString empty = stringWithCCharacters("abc", 0);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isNull()) << "readable bytes always give a text";
    EXPECT_TRUE(stringWithCCharacters(nullptr, 4).isNull());
    EXPECT_TRUE(stringWithInternationalCharacters(nullptr).isNull());
}

TEST(TessarExtendedString, InvalidUtf8IsReadAsMacRoman)
{
    const struct {
        const char* bytes;
        QString expected;
    } cases[] = {
        {"caf\xc3\xa9", QStringLiteral("caf\u00e9")}, // valid UTF-8
        {"caf\x8e", QStringLiteral("caf\u00e9")}, // 0x8E is é in Mac OS Roman
        {"\xc3", QStringLiteral("\u221a")}, // a sequence cut short
        {"\xc0\xaf", QStringLiteral("\u00bf\u00d8")}, // an overlong form
        {"\xef\xbb\xbf"
         "a",
            QStringLiteral("\ufeff"
                           "a")}, // a byte-order mark is kept, not dropped
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stringWithCCharacters(c.bytes, static_cast<unsigned>(std::strlen(c.bytes))), c.expected) << c.bytes;
        EXPECT_EQ(stringWithInternationalCharacters(c.bytes), c.expected) << c.bytes;
    }
}

TEST(CTessarString, HoldsTheUtf8CString)
{
    const CTessarString holder(QStringLiteral("Caf\u00e9"));
    EXPECT_STREQ(holder.cString(), "Caf\xc3\xa9");
    EXPECT_EQ(stringWithInternationalCharacters(holder.cString()), QStringLiteral("Caf\u00e9"));
}

} // namespace
