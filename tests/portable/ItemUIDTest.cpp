#include "portable/ItemUID.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string toText(const std::uint8_t* uid)
{
    char text[kUIDTextLength + 1];
    std::memset(text, 'x', sizeof text);
    UID_ToString(uid, text);
    EXPECT_EQ(text[kUIDTextLength], '\0');
    return text;
}

TEST(ItemUID, TextRoundTrip)
{
    const UID sample = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    EXPECT_EQ(toText(sample), "123456789ABCDEF0");
    EXPECT_EQ(toText(kUnfiledCategory), "0000000000000000");
    EXPECT_EQ(toText(kAllCategories), "000000000000FFFF");

    UID parsed;
    String_ToUID("123456789ABCDEF0", parsed);
    EXPECT_TRUE(UID_Equal(parsed, sample));
}

TEST(ItemUID, LowerCaseDigitsAreNotRecognised)
{
    // Stored data has always been parsed without validation; lower case yields other bytes, not an error.
    UID parsed;
    String_ToUID("abcdef0123456789", parsed);
    const UID upper = {0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89};
    EXPECT_FALSE(UID_Equal(parsed, upper));
    EXPECT_EQ(parsed[0], std::uint8_t((('a' - 55) << 4) | ('b' - 55)));
}

TEST(ItemUID, CreatedUIDsCarryMachineSequenceAndTime)
{
    UID first;
    UID second;
    // Retry across a second boundary so both fall in the same second.
    for (int attempt = 0; attempt < 3; ++attempt) {
        UID_Create(first);
        UID_Create(second);
        if (UID_CreationTime(first) == UID_CreationTime(second))
            break;
    }
    EXPECT_FALSE(UID_Equal(first, second));
    EXPECT_EQ(UID_CreationLocation(first), UID_CreationLocation(second));
    EXPECT_NE(UID_CreationLocation(first), 0);
    EXPECT_EQ(std::uint16_t(UID_CreationSequence(first) + 1), UID_CreationSequence(second));
    EXPECT_EQ(UID_CreationTime(first), UID_CreationTime(second));
    EXPECT_EQ(std::memcmp(first + 4, second + 4, 4), 0);

    const auto now = static_cast<std::uint32_t>(GetCurrentSysTime());
    EXPECT_LE(now - UID_CreationTime(second), 1u);
}

TEST(ItemUID, NilWellKnownAndCopy)
{
    UID uid = {1, 2, 3, 4, 5, 6, 7, 8};
    UID copy;
    EXPECT_EQ(UID_Copy(copy, uid), copy);
    EXPECT_TRUE(UID_Equal(copy, uid));
    EXPECT_FALSE(UID_IsWellKnown(uid));
    UID_SetToNil(uid);
    EXPECT_TRUE(UID_IsNil(uid));
    EXPECT_TRUE(UID_IsWellKnown(uid));
    uid[7] = 0x12; // the built-in Web Logins type
    EXPECT_FALSE(UID_IsNil(uid));
    EXPECT_TRUE(UID_IsWellKnown(uid));
}

TEST(ItemUID, ClockHelpers)
{
    EXPECT_EQ(SWAP16(0x1234), 0x3412);
    EXPECT_EQ(SWAP32(0x12345678u), 0x78563412u);
    const auto now = static_cast<std::uint32_t>(GetCurrentSysTime());
    EXPECT_GT(now, 788918400u); // later than 2026-01-01 in seconds since 2001
    EXPECT_GE(GetCurrentModTime(0), now);
    EXPECT_EQ(GetCurrentModTime(now + 100), now + 101);
}

} // namespace
