#include "portable/Blowfish.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes fromHex(const std::string& hex)
{
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

Bytes fromText(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

BLOWFISH_CTX keyed(const Bytes& key)
{
    BLOWFISH_CTX ctx;
    Blowfish_Init(&ctx, key.data(), key.size());
    return ctx;
}

Bytes sample(std::size_t length)
{
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return bytes;
}

struct KnownAnswer {
    Bytes key;
    Bytes plain;
    Bytes cipher;
};

const std::vector<KnownAnswer>& knownAnswers()
{
    static const std::vector<KnownAnswer> answers = {
        {fromHex("0000000000000000"), fromHex("0000000000000000"), fromHex("4EF997456198DD78")},
        {fromHex("FFFFFFFFFFFFFFFF"), fromHex("FFFFFFFFFFFFFFFF"), fromHex("51866FD5B85ECB8A")},
        {fromText("abcdefghijklmnopqrstuvwxyz"), fromText("BLOWFISH"), fromHex("324ED0FEF413A203")},
    };
    return answers;
}

TEST(Blowfish, KnownAnswersByteForByte)
{
    for (const KnownAnswer& answer : knownAnswers()) {
        const BLOWFISH_CTX ctx = keyed(answer.key);

        Bytes inPlace = answer.plain;
        Blowfish(&ctx, inPlace.data(), 8, 1);
        EXPECT_EQ(inPlace, answer.cipher);
        Blowfish(&ctx, inPlace.data(), 8, 0);
        EXPECT_EQ(inPlace, answer.plain);

        Bytes out(8);
        BlowfishEncryptToBuffer(&ctx, answer.plain.data(), out.data(), 8);
        EXPECT_EQ(out, answer.cipher);
        Bytes back(8);
        BlowfishDecryptToBuffer(&ctx, out.data(), back.data(), 8);
        EXPECT_EQ(back, answer.plain);
    }
}

TEST(Blowfish, OnlyWholeBlocksChangeAndDecipheringRestores)
{
    const BLOWFISH_CTX ctx = keyed(fromText("secret"));
    const Bytes original = sample(20);
    Bytes buffer = original;

    Blowfish(&ctx, buffer.data(), 20, 1);
    EXPECT_NE(Bytes(buffer.begin(), buffer.begin() + 8), Bytes(original.begin(), original.begin() + 8));
    EXPECT_NE(Bytes(buffer.begin() + 8, buffer.begin() + 16), Bytes(original.begin() + 8, original.begin() + 16));
    EXPECT_EQ(Bytes(buffer.begin() + 16, buffer.end()), Bytes(original.begin() + 16, original.end()));

    Blowfish(&ctx, buffer.data(), 20, 0);
    EXPECT_EQ(buffer, original);
}

TEST(Blowfish, ToBufferLeavesTheDestinationRemainderUnwritten)
{
    const BLOWFISH_CTX ctx = keyed(fromText("secret"));
    const Bytes source = sample(13);
    Bytes destination(13, 0xAA);
    BlowfishEncryptToBuffer(&ctx, source.data(), destination.data(), 13);

    Bytes inPlace = source;
    Blowfish(&ctx, inPlace.data(), 13, 1);
    EXPECT_EQ(Bytes(destination.begin(), destination.begin() + 8), Bytes(inPlace.begin(), inPlace.begin() + 8));
    EXPECT_EQ(Bytes(destination.begin() + 8, destination.end()), Bytes(5, 0xAA));

    // Source and destination may be one buffer.
    Bytes same = source;
    BlowfishEncryptToBuffer(&ctx, same.data(), same.data(), 13);
    EXPECT_EQ(same, inPlace);
    BlowfishDecryptToBuffer(&ctx, same.data(), same.data(), 13);
    EXPECT_EQ(same, source);
}

TEST(Blowfish, AlignedAndUnalignedBuffersGiveTheSameResult)
{
    const BLOWFISH_CTX ctx = keyed(fromText("alignment"));
    const Bytes original = sample(64);
    Bytes reference = original;
    Blowfish(&ctx, reference.data(), 64, 1);

    for (std::size_t shift = 0; shift < 8; ++shift) {
        alignas(8) std::uint8_t storage[64 + 8] = {};
        std::uint8_t* buffer = storage + shift;
        std::memcpy(buffer, original.data(), original.size());
        Blowfish(&ctx, buffer, 64, 1);
        EXPECT_EQ(Bytes(buffer, buffer + 64), reference) << "shift " << shift;

        std::uint8_t out[64 + 8] = {};
        BlowfishDecryptToBuffer(&ctx, buffer, out + (7 - shift), 64);
        EXPECT_EQ(Bytes(out + (7 - shift), out + (7 - shift) + 64), original) << "shift " << shift;
    }
}

TEST(Blowfish, ZeroLengthKeyEnciphersNothing)
{
    BLOWFISH_CTX ctx = keyed(fromText("previous key"));
    Blowfish_Init(&ctx, reinterpret_cast<const std::uint8_t*>("ignored"), 0);
    EXPECT_FALSE(ctx.keyed);

    const Bytes original = sample(20);
    Bytes buffer = original;
    Blowfish(&ctx, buffer.data(), 20, 1);
    EXPECT_EQ(buffer, original);

    Bytes destination(20, 0xAA);
    BlowfishEncryptToBuffer(&ctx, original.data(), destination.data(), 20);
    EXPECT_EQ(Bytes(destination.begin(), destination.begin() + 16), Bytes(original.begin(), original.begin() + 16));
    EXPECT_EQ(Bytes(destination.begin() + 16, destination.end()), Bytes(4, 0xAA));
}

TEST(Blowfish, KeyBytesPastSeventyTwoMakeNoDifference)
{
    const Bytes longKey = sample(100);
    const BLOWFISH_CTX full = keyed(longKey);
    const BLOWFISH_CTX cut = keyed(Bytes(longKey.begin(), longKey.begin() + kBlowfishMaxKeyLength));
    EXPECT_EQ(std::memcmp(full.schedule, cut.schedule, sizeof(full.schedule)), 0);
}

TEST(Blowfish, ACopiedScheduleWorksAfterTheOriginalIsCleared)
{
    BLOWFISH_CTX original = keyed(knownAnswers()[2].key);
    const BLOWFISH_CTX copy = original;
    Blowfish_Clear(&original);
    EXPECT_FALSE(original.keyed);

    Bytes block = knownAnswers()[2].plain;
    Blowfish(&copy, block.data(), 8, 1);
    EXPECT_EQ(block, knownAnswers()[2].cipher);
}

TEST(Blowfish, Version1SkipsTheByteAtAnOddAddress)
{
    const BLOWFISH_CTX ctx = keyed(fromText("v1"));
    alignas(8) std::uint8_t storage[32] = {};
    const Bytes original = sample(32);

    // Even start: the same as Blowfish over the whole length.
    std::memcpy(storage, original.data(), 32);
    EXPECT_EQ(Blowfish_v1(&ctx, storage, 20, 1), 4);
    Bytes expected = original;
    Blowfish(&ctx, expected.data(), 20, 1);
    EXPECT_EQ(Bytes(storage, storage + 32), expected);

    // Odd start: one byte later and one byte shorter.
    std::memcpy(storage, original.data(), 32);
    EXPECT_EQ(Blowfish_v1(&ctx, storage + 1, 20, 1), 3);
    expected = original;
    Blowfish(&ctx, expected.data() + 2, 19, 1);
    EXPECT_EQ(Bytes(storage, storage + 32), expected);
}

// Enciphers whole blocks with their halves in host byte order, the layout the string-table routine reads.
void encipherHostOrder(const BLOWFISH_CTX& ctx, Bytes& table)
{
    for (std::size_t offset = 0; offset + 8 <= table.size(); offset += 8) {
        std::uint32_t halves[2];
        std::memcpy(halves, table.data() + offset, 8);
        std::uint8_t block[8];
        for (int h = 0; h < 2; ++h)
            for (int b = 0; b < 4; ++b)
                block[h * 4 + b] = static_cast<std::uint8_t>(halves[h] >> (24 - 8 * b));
        Blowfish(&ctx, block, 8, 1);
        for (int h = 0; h < 2; ++h)
            halves[h] = std::uint32_t(block[h * 4]) << 24 | std::uint32_t(block[h * 4 + 1]) << 16
                | std::uint32_t(block[h * 4 + 2]) << 8 | block[h * 4 + 3];
        std::memcpy(table.data() + offset, halves, 8);
    }
}

class StringTable24 : public ::testing::Test {
protected:
    // Strings ending at bytes 5, 19 and 22 (blocks 0-2), then block 3 and a four-byte tail left in clear.
    const Bytes plain = fromText(std::string("alpha\0bravo charlie\0xy\0tail-of-table", 36));
    const BLOWFISH_CTX ctx = keyed(fromText("table key"));
    Bytes table = plain;

    void SetUp() override { encipherHostOrder(ctx, table); }
};

TEST_F(StringTable24, DeciphersUntilTheStringsHaveEnded)
{
    ASSERT_TRUE(Blowfish_DecryptStringTable24(&ctx, table.data(), table.size(), 2));
    EXPECT_EQ(Bytes(table.begin(), table.begin() + 24), Bytes(plain.begin(), plain.begin() + 24));
    EXPECT_NE(Bytes(table.begin() + 24, table.begin() + 32), Bytes(plain.begin() + 24, plain.begin() + 32));
}

TEST_F(StringTable24, NoStringsTouchNothing)
{
    const Bytes before = table;
    EXPECT_TRUE(Blowfish_DecryptStringTable24(&ctx, table.data(), table.size(), 0));
    EXPECT_EQ(table, before);
}

TEST_F(StringTable24, StopsAtTheBoundWhenTooFewStringsEnd)
{
    // Exactly sized heap copy: any read past the bound trips the address sanitizer.
    Bytes cut(table.begin(), table.begin() + 20);
    EXPECT_FALSE(Blowfish_DecryptStringTable24(&ctx, cut.data(), cut.size(), 3));
    EXPECT_EQ(Bytes(cut.begin(), cut.begin() + 16), Bytes(plain.begin(), plain.begin() + 16));
    // The last four bytes are less than a block and stay as they were.
    EXPECT_EQ(Bytes(cut.begin() + 16, cut.end()), Bytes(table.begin() + 16, table.begin() + 20));

    EXPECT_FALSE(Blowfish_DecryptStringTable24(&ctx, table.data(), table.size(), 4));
}

} // namespace
