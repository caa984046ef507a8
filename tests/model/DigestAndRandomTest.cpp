#include "model/MD5.h"
#include "model/NSDataAdditions.h"
#include "model/RandomString.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

TEST(NSStringMD5, Md5IsLowerCaseHexOfUtf8)
{
    EXPECT_EQ(NSStringMD5::MD5(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(NSStringMD5::MD5(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(NSStringMD5::MD5(QStringLiteral("\u00e9")), QStringLiteral("66ddcd97cfdeabb2f6fb8a999b4bc76f"));
    // The digest covers the text as a C string.
    EXPECT_EQ(NSStringMD5::MD5(QStringLiteral("abc") + QChar(0) + QStringLiteral("def")),
        NSStringMD5::MD5(QStringLiteral("abc")));
}

TEST(NSStringMD5, Sha256IsTheRawDigest)
{
    const QByteArray digest = NSStringMD5::sha256FromString(QStringLiteral("abc"));
    ASSERT_EQ(digest.size(), 32);
    EXPECT_EQ(digest.toHex(), QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_EQ(NSStringMD5::sha256FromString(QString()).toHex(),
        QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
}

struct HexCase {
    QString text;
    QByteArray expected;
};

TEST(RandomString, DataFromHexStringTable)
{
    const HexCase cases[] = {
        {"0A1b", QByteArray::fromHex("0a1b")},
        {"0a:1b", QByteArray::fromHex("0a1b")},
        {"  FF ee  ", QByteArray::fromHex("ffee")},
        {"abc", QByteArray::fromHex("ab")}, // an odd final digit is dropped
        {"a", ""},
        {"", ""},
        {"ag", QByteArray::fromHex("0a")}, // a digit followed by a non-digit counts alone
        {"g0a", QByteArray::fromHex("0a")},
        {"0x1f", QByteArray::fromHex("001f")}, // "0x" is read as the pair 0 and x
        {QStringLiteral("\u00e9ab"), QByteArray::fromHex("ab")},
    };
    for (const HexCase& c : cases)
        EXPECT_EQ(RandomString::dataFromHexString(c.text), c.expected) << c.text.toStdString();
}

TEST(RandomString, HexReadsBackWhatTheRepresentationWrites)
{
    const QByteArray digest = NSStringMD5::sha256FromString(QStringLiteral("password"));
    EXPECT_EQ(RandomString::dataFromHexString(NSDataAdditions::hexaDecimalRepresentation(digest)), digest);
}

TEST(RandomString, AlphanumericTextUsesTheWholeAlphabet)
{
    EXPECT_TRUE(RandomString::randomAlphanumericStringWithLength(0).isEmpty());
    EXPECT_TRUE(RandomString::randomAlphanumericStringWithLength(-3).isEmpty());

    const QString text = RandomString::randomAlphanumericStringWithLength(6200);
    ASSERT_EQ(text.size(), 6200);
    QSet<QChar> seen;
    for (QChar c : text) {
        ASSERT_TRUE((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            << int(c.unicode());
        seen.insert(c);
    }
    // Missing any of the 62 characters in 6200 draws would take odds of about 1 in 10^41.
    EXPECT_EQ(seen.size(), 62);
    EXPECT_NE(
        RandomString::randomAlphanumericStringWithLength(32), RandomString::randomAlphanumericStringWithLength(32));
}

} // namespace
