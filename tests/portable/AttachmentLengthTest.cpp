#include "portable/AttachmentLength.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keys as the pass-key generator draws them.
const std::vector<std::string> kDrawnKeys = {"Zx9Yw8Vu7Ts6Rq5Po4Nm", "abcdefghijABCDEFGHIJ", "0123456789qwertyuiop",
    "LmN0pQ1rS2tU3vW4xY5z", "AAAAAAAAAAAAAAAAAAAA"};

bool isKeyCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Every fill a key can tell comes back from it; the key keeps its random start and stays 20 characters from a-z,
// A-Z and 0-9, as every other edition takes it.
TEST(AttachmentLength, AKeyTellsTheFillItWasMadeFor)
{
    for (const std::string& drawn : kDrawnKeys) {
        for (unsigned fill = 0; fill < 8; ++fill) {
            const std::optional<std::string> key = AttachmentLength::keyTellingFill(drawn, fill);
            if (!key)
                continue; // a check that fits two fills: the caller draws again
            EXPECT_EQ(key->size(), 20u);
            EXPECT_EQ(key->substr(0, 16), drawn.substr(0, 16));
            for (const char c : *key)
                EXPECT_TRUE(isKeyCharacter(c)) << *key;
            EXPECT_EQ(AttachmentLength::fillToldBy(*key), fill) << *key;
        }
    }
    EXPECT_FALSE(AttachmentLength::keyTellingFill("short", 0));
    EXPECT_FALSE(AttachmentLength::keyTellingFill("abcdefghijABCDEFGH-J", 0));
    EXPECT_FALSE(AttachmentLength::keyTellingFill(kDrawnKeys[0], 8));
}

// A key made elsewhere tells nothing, so its file keeps every byte.
TEST(AttachmentLength, OtherKeysTellNothing)
{
    for (const std::string& drawn : kDrawnKeys)
        EXPECT_FALSE(AttachmentLength::fillToldBy(drawn)) << drawn;
    EXPECT_FALSE(AttachmentLength::fillToldBy(""));
    EXPECT_FALSE(AttachmentLength::fillToldBy("a much longer key than twenty characters"));
}

TEST(AttachmentLength, TheFillIsDroppedOnlyWhenItIsZeros)
{
    const std::string key = *AttachmentLength::keyTellingFill(kDrawnKeys[1], 3);
    std::vector<std::uint8_t> bytes(16, 'x');
    bytes[13] = bytes[14] = bytes[15] = 0;
    EXPECT_EQ(AttachmentLength::attachedLength(bytes.data(), bytes.size(), key), 13u);
    EXPECT_EQ(AttachmentLength::attachedLength(bytes.data(), bytes.size(), kDrawnKeys[1]), 16u) << "tells nothing";
    bytes[14] = 'y';
    EXPECT_EQ(AttachmentLength::attachedLength(bytes.data(), bytes.size(), key), 16u) << "not the fill";
    EXPECT_EQ(AttachmentLength::attachedLength(bytes.data(), 2, key), 2u) << "fewer bytes than the fill";
}

TEST(AttachmentLength, FillsAndLengthsOfFiles)
{
    const struct {
        std::uint64_t plain;
        unsigned fill;
    } fills[] = {{0, 0}, {1, 7}, {7, 1}, {8, 0}, {13, 3}, {16, 0}, {17, 7}, {65529, 7}};
    for (const auto& c : fills) {
        EXPECT_EQ(AttachmentLength::fillOf(c.plain), c.fill) << c.plain;
        const std::string key = *AttachmentLength::keyTellingFill(kDrawnKeys[2], c.fill);
        const std::uint64_t file = c.plain == 0 ? 1 : c.plain + c.fill; // an empty file is stored as one space
        EXPECT_EQ(AttachmentLength::attachedLengthOfFile(file, key), c.plain) << c.plain;
        EXPECT_EQ(AttachmentLength::attachedLengthOfFile(file, kDrawnKeys[2]), file - file % 8) << c.plain;
    }
}

} // namespace
