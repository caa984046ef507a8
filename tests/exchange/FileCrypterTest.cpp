#include "exchange/TSNFileCrypter.h"

#include "portable/CTSNFileEncrypter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const QString kKey = QStringLiteral("Zq4Lr8Wt2Yp6Hn0Kd3Vb");

QByteArray sample(qsizetype length)
{
    QByteArray bytes(length, '\0');
    for (qsizetype i = 0; i < length; ++i)
        bytes[i] = static_cast<char>((i * 53 + 7) & 0xff);
    return bytes;
}

QByteArray throughFileEncrypter(const QByteArray& data, const QByteArray& key, bool encipher)
{
    std::vector<std::uint8_t> buffer(data.begin(), data.end());
    const CTSNFileEncrypter encrypter(std::string_view(key.constData(), static_cast<std::size_t>(key.size())));
    if (encipher)
        encrypter.EncryptData(buffer);
    else
        encrypter.DecryptData(buffer);
    return QByteArray(reinterpret_cast<const char*>(buffer.data()), static_cast<qsizetype>(buffer.size()));
}

struct SizeCase {
    qsizetype plain;
    qsizetype enciphered;
    std::vector<std::size_t> pieces; // the passes of the block routine over the enciphered length
};

class FileCrypterSizeTest : public ::testing::TestWithParam<SizeCase> { };

TEST_P(FileCrypterSizeTest, EnciphersInPiecesAndReadsWhatTheAttachmentCipherWrites)
{
    const SizeCase& testCase = GetParam();
    const QByteArray plain = sample(testCase.plain);
    QByteArray data = plain;
    EXPECT_EQ(&TSNFileCrypter(kKey).encryptData(data), &data) << "works in place";
    ASSERT_EQ(data.size(), testCase.enciphered);
    EXPECT_EQ(CTSNFileEncrypter::PieceLengths(static_cast<std::size_t>(data.size())), testCase.pieces);
    if (testCase.plain > 0) {
        EXPECT_NE(data.left(8), plain.left(8));
    }

    // Both ciphers write the same bytes and read each other's.
    EXPECT_EQ(data, throughFileEncrypter(plain, kKey.toUtf8(), true));
    const QByteArray filled = plain + QByteArray(testCase.enciphered - testCase.plain, '\0');
    EXPECT_EQ(throughFileEncrypter(data, kKey.toUtf8(), false), filled);

    EXPECT_EQ(&TSNFileCrypter(kKey).decryptData(data), &data);
    EXPECT_EQ(data, filled) << "deciphering keeps the zero fill";
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileCrypterSizeTest,
    ::testing::Values(SizeCase{0, 0, {}}, SizeCase{9, 16, {16}}, SizeCase{65528, 65528, {65528}},
        SizeCase{65529, 65536, {65528, 8}}, SizeCase{200000, 200000, {65528, 65528, 65528, 3416}}),
    [](const ::testing::TestParamInfo<SizeCase>& testCase) { return "Plain" + std::to_string(testCase.param.plain); });

TEST(FileCrypterTest, AnEmptyKeyChangesNothing)
{
    const TSNFileCrypter crypter(QString{});
    for (const qsizetype length : {qsizetype(9), qsizetype(16), qsizetype(3)}) {
        QByteArray data = sample(length);
        crypter.encryptData(data);
        EXPECT_EQ(data, sample(length));
        crypter.decryptData(data);
        EXPECT_EQ(data, sample(length));
    }
}

TEST(FileCrypterTest, KeysWithEveryUtf8ByteOfTheText)
{
    const QString key = QStringLiteral("caf\u00e9");
    QByteArray data = sample(24);
    TSNFileCrypter(key).encryptData(data);
    EXPECT_EQ(data, throughFileEncrypter(sample(24), QByteArray("caf\xc3\xa9"), true));
    EXPECT_NE(data, throughFileEncrypter(sample(24), QByteArray("caf\xc3"), true));
}

TEST(FileCrypterTest, DecipheringDropsATrailingPartialBlock)
{
    QByteArray data = sample(16);
    TSNFileCrypter(kKey).encryptData(data);
    data.append("AB");
    TSNFileCrypter(kKey).decryptData(data);
    EXPECT_EQ(data, sample(16));
}

TEST(FileCrypterTest, LeavesOtherCopiesOfTheBufferAsTheyWere)
{
    const QByteArray original = sample(40);
    QByteArray shared = original;
    TSNFileCrypter(kKey).encryptData(shared);
    EXPECT_EQ(original, sample(40));
    EXPECT_NE(shared, original);
}

} // namespace
