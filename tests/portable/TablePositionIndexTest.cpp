#include "portable/TablePositionIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

// Items are only compared by address, so addresses within one array stand for table entries: neighbours share
// home slots often, which exercises the runs that removals must keep intact.
const DBRecord* positionIndexItem(std::size_t number)
{
    static std::vector<std::uint8_t> room(1 << 16);
    return reinterpret_cast<const DBRecord*>(room.data() + number * 8);
}

TEST(TablePositionIndexTest, KeepsTheFirstPositionAndForgetsOnlyAtThatPosition)
{
    TablePositionIndex index;
    const DBRecord* item = positionIndexItem(1);
    EXPECT_EQ(index.find(item), kDBNoPosition);
    index.enter(item, 4);
    index.enter(item, 9);
    EXPECT_EQ(index.find(item), 4);
    index.forget(item, 9);
    EXPECT_EQ(index.find(item), 4);
    index.forget(item, 4);
    EXPECT_EQ(index.find(item), kDBNoPosition);
    index.enter(item, 9);
    EXPECT_EQ(index.find(item), 9);
    index.clear();
    EXPECT_EQ(index.find(item), kDBNoPosition);
    EXPECT_EQ(index.find(nullptr), kDBNoPosition);
}

// Random entries and removals, growth included, answer exactly as a plain map with the same rules.
TEST(TablePositionIndexTest, AnswersAsAMapThroughEntriesRemovalsAndGrowth)
{
    std::mt19937 random(73);
    TablePositionIndex index;
    std::unordered_map<const DBRecord*, std::uint16_t> model;
    for (int round = 0; round < 60000; ++round) {
        const DBRecord* item = positionIndexItem(random() % 3000);
        const auto position = std::uint16_t(random() % 4);
        if (random() % 3 != 0) {
            index.enter(item, position);
            model.emplace(item, position);
        } else {
            index.forget(item, position);
            if (const auto found = model.find(item); found != model.end() && found->second == position)
                model.erase(found);
        }
        if (round % 1000 == 0) {
            for (std::size_t number = 0; number < 3000; ++number) {
                const auto found = model.find(positionIndexItem(number));
                ASSERT_EQ(index.find(positionIndexItem(number)), found == model.end() ? kDBNoPosition : found->second)
                    << "item " << number << " after round " << round;
            }
        }
    }
}

} // namespace
