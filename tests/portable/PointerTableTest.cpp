#include "portable/PointerTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

TEST(PointerTableTest, KeepsTheFirstValueOfAnAddressAndNeverEntersNull)
{
    PointerTable<std::uint16_t> table;
    int items[3] = {};
    EXPECT_EQ(table.find(&items[0]), nullptr);
    EXPECT_TRUE(table.insert(&items[0], 7));
    EXPECT_FALSE(table.insert(&items[0], 9));
    ASSERT_NE(table.find(&items[0]), nullptr);
    EXPECT_EQ(*table.find(&items[0]), 7);
    EXPECT_EQ(table.find(&items[1]), nullptr);
    EXPECT_FALSE(table.insert(nullptr, 3));
    EXPECT_EQ(table.find(nullptr), nullptr);
    EXPECT_FALSE(table.erase(&items[1]));
    EXPECT_EQ(table.size(), 1u);

    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.find(&items[0]), nullptr);
    EXPECT_TRUE(table.insert(&items[0], 9));
    EXPECT_EQ(*table.find(&items[0]), 9);
}

// Many entries and removals over neighbouring addresses (which share home slots once the table is small for them,
// and shift back on removal) answer exactly as a node map does, through the table's growth.
TEST(PointerTableTest, AnswersAsANodeMapThroughGrowthAndRemovals)
{
    std::vector<std::uint64_t> cells(5000);
    PointerTable<std::uint32_t> table;
    std::unordered_map<const void*, std::uint32_t> expected;
    std::mt19937 draw(64);
    for (std::uint32_t step = 0; step < 40000; ++step) {
        const void* key = &cells[draw() % cells.size()];
        if (draw() % 3 == 0) {
            EXPECT_EQ(table.erase(key), expected.erase(key) == 1) << step;
        } else {
            EXPECT_EQ(table.insert(key, step), expected.emplace(key, step).second) << step;
        }
    }
    EXPECT_EQ(table.size(), expected.size());
    for (const std::uint64_t& cell : cells) {
        const auto known = expected.find(&cell);
        const std::uint32_t* found = table.find(&cell);
        ASSERT_EQ(found != nullptr, known != expected.end());
        if (found) {
            EXPECT_EQ(*found, known->second);
        }
    }
}

} // namespace
