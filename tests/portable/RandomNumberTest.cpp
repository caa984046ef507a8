#include "portable/RandomNumber.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(RandomNumber, MT19937SeededWith5489GivesFirstOutput3499211612)
{
    RandomNumberInit(5489);
    EXPECT_EQ(RandomNumber(), 3499211612u);
    EXPECT_EQ(RandomNumber(), 581869302u);
}

TEST(RandomNumber, ManyAtOnceContinueTheStreamAsOneAtATime)
{
    RandomNumberInit(5489);
    std::vector<std::uint32_t> oneAtATime(40);
    for (std::uint32_t& number : oneAtATime)
        number = RandomNumber();
    RandomNumberInit(5489);
    std::vector<std::uint32_t> atOnce(40);
    RandomNumbers(atOnce.data(), 1);
    RandomNumbers(atOnce.data() + 1, 0);
    RandomNumbers(atOnce.data() + 1, 39);
    EXPECT_EQ(atOnce, oneAtATime);
}

} // namespace
