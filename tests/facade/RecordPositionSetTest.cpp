#include "facade/RecordPositionSet.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordPositionSetTest, KeepsPositionsAscendingAndAnswersTheKthAtOnce)
{
    RecordPositionSet positions;
    EXPECT_EQ(positions.insert(4), 0u);
    EXPECT_EQ(positions.insert(9), 1u);
    // A position below the highest goes to its place; one already there stays once.
    EXPECT_EQ(positions.insert(6), 1u);
    EXPECT_EQ(positions.insert(6), 1u);
    EXPECT_EQ(positions.insert(2), 0u);
    EXPECT_EQ(positions.positions(), (std::vector<std::uint16_t>{2, 4, 6, 9}));
    EXPECT_EQ(positions.at(2), 6);
    EXPECT_TRUE(positions.contains(9));
    EXPECT_FALSE(positions.contains(5));

    positions.removeAt(1);
    positions.removeAt(7);
    EXPECT_EQ(positions.positions(), (std::vector<std::uint16_t>{2, 6, 9}));
}

} // namespace
