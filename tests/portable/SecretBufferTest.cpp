#include "portable/SecretBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Whether every byte of the buffer's room is zero, the bytes in use included.
bool roomIsZero(const SecretBuffer& buffer)
{
    return std::all_of(buffer.data(), buffer.data() + buffer.capacity(), [](std::uint8_t b) { return b == 0; });
}

// Whether the text appears anywhere in the buffer's room.
bool roomHolds(const SecretBuffer& buffer, const std::string& text)
{
    const auto* begin = buffer.data();
    const auto* end = begin + buffer.capacity();
    return std::search(begin, end, text.begin(), text.end()) != end;
}

} // namespace

TEST(SecretBufferTest, AWipeClearsTheWholeRoomAndKeepsIt)
{
    SecretBuffer buffer;
    const std::string secret = "deciphered body: pass word 1234";
    const std::uint8_t* where = buffer.assign(secret.data(), secret.size());
    ASSERT_EQ(buffer.size(), secret.size());
    EXPECT_EQ(std::memcmp(where, secret.data(), secret.size()), 0);

    buffer.wipe();
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(buffer.capacity(), secret.size());
    EXPECT_EQ(buffer.data(), where);
    EXPECT_TRUE(roomIsZero(buffer));
}

TEST(SecretBufferTest, AShorterCopyLeavesNothingOfTheLongerOneBehindIt)
{
    SecretBuffer buffer;
    const std::string longer = "the first item's whole deciphered body";
    const std::string shorter = "next";
    buffer.assign(longer.data(), longer.size());
    const std::uint8_t* where = buffer.assign(shorter.data(), shorter.size());

    // The room is reused, not reallocated, and only the new bytes are in it.
    EXPECT_EQ(buffer.data(), where);
    EXPECT_EQ(buffer.capacity(), longer.size());
    EXPECT_EQ(std::memcmp(where, shorter.data(), shorter.size()), 0);
    EXPECT_TRUE(std::all_of(where + shorter.size(), where + buffer.capacity(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_FALSE(roomHolds(buffer, "deciphered"));
}

TEST(SecretBufferTest, ALongerCopyGetsNewRoomThatStartsClean)
{
    SecretBuffer buffer;
    const std::string shorter = "short";
    const std::string longer(300, 'x');
    buffer.assign(shorter.data(), shorter.size());
    buffer.assign(longer.data(), longer.size());
    EXPECT_EQ(buffer.capacity(), longer.size());
    EXPECT_EQ(std::memcmp(buffer.data(), longer.data(), longer.size()), 0);
    buffer.wipe();
    EXPECT_TRUE(roomIsZero(buffer));
}
