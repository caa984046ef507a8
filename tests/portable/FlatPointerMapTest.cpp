#include "portable/FlatPointerMap.h"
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

// Random entries, replacements and removals, growth included, answer exactly as a plain map.
TEST(FlatPointerMapTest, AnswersAsAMapThroughEntriesRemovalsAndGrowth)
{
    std::mt19937 random(73);
    FlatPointerMap<int> map;
    std::unordered_map<const void*, int> model;
    for (int round = 0; round < 60000; ++round) {
        const DBRecord* item = positionIndexItem(random() % 3000);
        const int value = int(random() % 100);
        switch (random() % 4) {
        case 0:
            EXPECT_EQ(map.insert(item, value), model.emplace(item, value).second);
            break;
        case 1:
            map.assign(item, value);
            model[item] = value;
            break;
        default:
            EXPECT_EQ(map.erase(item), model.erase(item) == 1);
            break;
        }
        if (round % 1000 == 0) {
            ASSERT_EQ(map.size(), model.size());
            for (std::size_t number = 0; number < 3000; ++number) {
                const auto found = model.find(positionIndexItem(number));
                const int* entered = map.find(positionIndexItem(number));
                ASSERT_EQ(entered != nullptr, found != model.end()) << "item " << number << " after round " << round;
                if (entered)
                    ASSERT_EQ(*entered, found->second) << "item " << number << " after round " << round;
            }
        }
    }
    EXPECT_EQ(map.find(nullptr), nullptr);
    EXPECT_FALSE(map.insert(nullptr, 1));
}

} // namespace
