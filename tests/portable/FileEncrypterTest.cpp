#include "portable/CTSNFileEncrypter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kPassKey = "aB3dE5gH7jK9mN1pQ2sT";

Bytes sampleBytes(std::size_t length)
{
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return bytes;
}

// The zero-filled whole enciphered one 8-byte block at a time, straight through the block routine.
Bytes blockByBlock(Bytes plain)
{
    plain.resize((plain.size() + 7) / 8 * 8, 0);
    BLOWFISH_CTX key;
    Blowfish_Init(&key, reinterpret_cast<const std::uint8_t*>(kPassKey.data()), kPassKey.size());
    for (std::size_t offset = 0; offset < plain.size(); offset += 8)
        Blowfish(&key, plain.data() + offset, 8, 1);
    Blowfish_Clear(&key);
    return plain;
}

struct CipherCase {
    std::size_t plain;
    std::size_t enciphered;
};

class FileEncrypterTest : public ::testing::TestWithParam<CipherCase> { };

TEST_P(FileEncrypterTest, EnciphersTheZeroFilledWholeAndDeciphersItWithTheFillKept)
{
    const CipherCase c = GetParam();
    const Bytes plain = sampleBytes(c.plain);
    Bytes buffer = plain;
    const CTSNFileEncrypter encrypter(kPassKey);
    EXPECT_EQ(&encrypter.EncryptData(buffer), &buffer) << "works in place";
    ASSERT_EQ(buffer.size(), c.enciphered);
    EXPECT_EQ(buffer, blockByBlock(plain)) << "the same as one pass over the zero-filled whole";
    if (c.plain > 0) {
        EXPECT_NE(Bytes(buffer.begin(), buffer.begin() + 8), Bytes(plain.begin(), plain.begin() + 8));
    }

    CTSNFileEncrypter(kPassKey).DecryptData(buffer);
    ASSERT_EQ(buffer.size(), c.enciphered) << "a file made here keeps its length";
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + std::ptrdiff_t(c.plain)), plain);
    EXPECT_EQ(Bytes(buffer.begin() + std::ptrdiff_t(c.plain), buffer.end()), Bytes(c.enciphered - c.plain, 0));
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileEncrypterTest,
    ::testing::Values(CipherCase{0, 0}, CipherCase{13, 16}, CipherCase{16, 16}, CipherCase{65528, 65528},
        CipherCase{65529, 65536}, CipherCase{1048576 + 3, 1048576 + 8}));

// The one-byte placeholder of an empty attachment (and any trailing partial block) is no enciphered block: it is
// dropped rather than handed back as garbage.
TEST(FileEncrypterEdgeTest, DecipheringKeepsWholeBlocksOnly)
{
    const CTSNFileEncrypter encrypter(kPassKey);
    Bytes placeholder{' '};
    EXPECT_TRUE(encrypter.DecryptData(placeholder).empty());

    Bytes enciphered = sampleBytes(16);
    encrypter.EncryptData(enciphered);
    Bytes withTail = enciphered;
    withTail.push_back(0x41);
    withTail.push_back(0x42);
    encrypter.DecryptData(withTail);
    EXPECT_EQ(withTail, sampleBytes(16));
}

TEST(FileEncrypterEdgeTest, AnotherKeyDoesNotDecipher)
{
    Bytes buffer = sampleBytes(24);
    CTSNFileEncrypter(kPassKey).EncryptData(buffer);
    CTSNFileEncrypter("aB3dE5gH7jK9mN1pQ2sU").DecryptData(buffer);
    EXPECT_NE(buffer, sampleBytes(24));
}

} // namespace
