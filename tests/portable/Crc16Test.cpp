#include "portable/Crc16.h"

#include <gtest/gtest.h>

namespace {

TEST(Crc16, KnownValues)
{
    EXPECT_EQ(Crc16CalcBlock("123456789", 9, 0), 0x31C3); // CRC-16/XMODEM check value
    EXPECT_EQ(Crc16CalcBlock("123456789", 9, 0xFFFF), 0x29B1); // CRC-16/IBM-3740 check value
    EXPECT_EQ(Crc16CalcBlock("", 0, 1259), 1259);
    // A block may be summed in pieces, each continuing from the last result.
    EXPECT_EQ(Crc16CalcBlock("6789", 4, Crc16CalcBlock("12345", 5, 0)), 0x31C3);
}

} // namespace
