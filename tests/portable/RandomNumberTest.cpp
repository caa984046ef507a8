#include "portable/RandomNumber.h"

#include <gtest/gtest.h>

namespace {

TEST(RandomNumber, MT19937SeededWith5489GivesFirstOutput3499211612)
{
    RandomNumberInit(5489);
    EXPECT_EQ(RandomNumber(), 3499211612u);
    EXPECT_EQ(RandomNumber(), 581869302u);
}

} // namespace
