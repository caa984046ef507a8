#include "model/HintCipher.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* digits)
{
    return QByteArray::fromHex(digits);
}

HintCipher::Key keyOf(const QByteArray& bytes)
{
    HintCipher::Key key{};
    std::copy_n(bytes.constData(), key.size(), key.begin());
    return key;
}

} // namespace

TEST(HintCipherTest, TheBlockCipherIsAes128AsPublished)
{
    // FIPS-197, appendix C.1.
    const HintCipher::Key key = keyOf(hex("000102030405060708090a0b0c0d0e0f"));
    const QByteArray plain = hex("00112233445566778899aabbccddeeff");
    const QByteArray cipher = hex("69c4e0d86a7b0430d8cdb78070b4c55a");
    EXPECT_EQ(HintCipher::encipherBlocks(key, plain), cipher);
    EXPECT_EQ(HintCipher::decipherBlocks(key, cipher), plain);
    // Each block on its own: two equal blocks encipher alike, and a tail shorter than a block is dropped.
    EXPECT_EQ(HintCipher::encipherBlocks(key, plain + plain + "xyz"), cipher + cipher);
}

TEST(HintCipherTest, TextsFillWholeBlocksWithAtLeastOneZeroByteAndReadBackWhole)
{
    struct Case {
        QString text;
        qsizetype enciphered;
    };
    const Case cases[] = {
        {QString(), 16},
        {QString(15, QLatin1Char('a')), 16},
        {QString(16, QLatin1Char('b')), 32},
        {QString(31, QLatin1Char('c')), 32},
        // Eleven characters, 22 UTF-8 bytes: the length counts bytes, and no letter is cut.
        {QStringLiteral("Straße über Ærø"), 32},
        {QStringLiteral("名前は秘密です"), 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QByteArray enciphered = HintCipher::encipherText(c.text, QStringLiteral("my answer"));
        EXPECT_EQ(enciphered.size(), c.enciphered);
        EXPECT_EQ(HintCipher::decipherText(enciphered, QStringLiteral("my answer")), c.text);
        EXPECT_NE(HintCipher::decipherText(enciphered, QStringLiteral("another answer")), c.text);
    }
}

TEST(HintCipherTest, OnlyTheFirstSixteenBytesOfAnAnswerCount)
{
    const QByteArray enciphered =
        HintCipher::encipherText(QStringLiteral("the hint"), QStringLiteral("sixteen bytes ..and then more"));
    EXPECT_EQ(HintCipher::decipherText(enciphered, QStringLiteral("sixteen bytes ..")), QStringLiteral("the hint"));
    EXPECT_EQ(HintCipher::decipherText(enciphered, QStringLiteral("sixteen bytes ..something else")),
        QStringLiteral("the hint"));
    // A shorter answer is zero-filled, so it differs from one that goes on.
    EXPECT_NE(HintCipher::decipherText(enciphered, QStringLiteral("sixteen bytes .")), QStringLiteral("the hint"));
}
