#include "model/NSDataAdditions.h"

#include <gtest/gtest.h>

namespace {

using namespace NSDataAdditions;

struct EncodeCase {
    QByteArray bytes;
    unsigned lineLength;
    QString expected;
};

TEST(NSDataAdditions, Base64EncodingTable)
{
    const EncodeCase cases[] = {
        {"", 0, ""},
        {"a", 0, "YQ=="},
        {"ab", 0, "YWI="},
        {"abc", 0, "YWJj"},
        {"foobar", 0, "Zm9vYmFy"},
        {QByteArray::fromHex("fbefbeffffff"), 0, "++++////"},
        {"abcdefghijkl", 8, "YWJjZGVm\nZ2hpamts\n"},
        // A length that is not a multiple of four breaks after the group that passes it.
        {"abcdefghijkl", 6, "YWJjZGVm\nZ2hpamts\n"},
        {"abcdefg", 8, "YWJjZGVm\nZw=="},
        {"abc", 4, "YWJj\n"},
    };
    for (const EncodeCase& c : cases) {
        EXPECT_EQ(base64EncodingWithLineLength(c.bytes, c.lineLength), c.expected)
            << c.bytes.toStdString() << " / " << c.lineLength;
    }
    EXPECT_EQ(base64Encoding("abcdefghijkl"), QStringLiteral("YWJjZGVmZ2hpamts"));
}

struct DecodeCase {
    QString text;
    QByteArray expected;
};

TEST(NSDataAdditions, Base64DecodingTable)
{
    const DecodeCase cases[] = {
        {"", ""}, {"YWJj", "abc"}, {"YW Jj", "abc"}, {"YW\r\nJj\n", "abc"},
        {"YW*J-j!", "abc"}, // anything outside the alphabet is skipped
        {"YWI=", "ab"}, {"YQ==", "a"}, {"YWI", ""}, // a group cut short without "=" is dropped
        {"YWJjYQ", "abc"}, {"YQ==YWJj", "a"}, // nothing after the first "=" is read
        {"YWJj=YWJj", "abc"}, {"Y===", ""}, // a single pending value gives no byte
        {"=YWJj", ""}, {"++++////", QByteArray::fromHex("fbefbeffffff")},
        {QStringLiteral("YWJj\u00e9"), ""}, // not ASCII: nothing
    };
    for (const DecodeCase& c : cases)
        EXPECT_EQ(dataWithBase64EncodedString(c.text), c.expected) << c.text.toStdString();
    EXPECT_TRUE(dataWithBase64EncodedString(QString()).isEmpty());
    EXPECT_EQ(initWithBase64EncodedString(QStringLiteral("YWI=")), QByteArray("ab"));
}

TEST(NSDataAdditions, Base64RoundTripsEveryByteAcrossLineBreaks)
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(static_cast<char>(i));
    for (int cut = 0; cut < 3; ++cut) {
        const QByteArray data = bytes.left(bytes.size() - cut);
        EXPECT_EQ(dataWithBase64EncodedString(base64Encoding(data)), data);
        EXPECT_EQ(dataWithBase64EncodedString(base64EncodingWithLineLength(data, 64)), data);
        EXPECT_EQ(base64Encoding(data), QString::fromLatin1(data.toBase64()));
    }
}

TEST(NSDataAdditions, HexadecimalRepresentation)
{
    EXPECT_EQ(hexaDecimalRepresentation(QByteArray::fromHex("000aff7f")), QStringLiteral("000aff7f"));
    EXPECT_EQ(hexaDecimalRepresentation(QByteArray()), QString());
}

} // namespace
