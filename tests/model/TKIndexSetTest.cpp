#include "model/TKIndexSet.h"
#include "model/NSIndexSetEnumerator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TKIndexSet makeSet(std::initializer_list<std::uint32_t> values)
{
    TKIndexSet set;
    for (std::uint32_t value : values)
        set.addIndex(value);
    return set;
}

std::vector<std::uint32_t> entries(const TKIndexSet& set)
{
    return {set.indeces().begin(), set.indeces().end()};
}

TEST(TKIndexSet, AscendingCopyKeepsDuplicatesAndLeavesTheListAlone)
{
    const TKIndexSet set = makeSet({5, 2, 9, 2});
    EXPECT_EQ(entries(set.ascendingIndeces()), (std::vector<std::uint32_t>{2, 2, 5, 9}));
    EXPECT_EQ(entries(set), (std::vector<std::uint32_t>{5, 2, 9, 2}));
}

TEST(TKIndexSet, AscendingComparesAsSignedValues)
{
    // Stored lists were always sorted this way; an index with the top bit set sorts before 0.
    const TKIndexSet set = makeSet({1, 0x80000000u, 0});
    EXPECT_EQ(entries(set.ascendingIndeces()), (std::vector<std::uint32_t>{0x80000000u, 0, 1}));
}

TEST(TKIndexSet, EmptyListAnswersZeroAndIgnoresBadPositions)
{
    TKIndexSet set;
    EXPECT_EQ(set.count(), 0);
    EXPECT_EQ(set.firstIndex(), 0u);
    EXPECT_EQ(set.lastIndex(), 0u);
    EXPECT_EQ(set.indexAtIndex(0), 0u);
    set.removeIndexAtIndex(0);
    set.insertIndex(4, 1);
    EXPECT_EQ(set.count(), 0);
}

TEST(TKIndexSet, InsertRemoveAndPositionalAccessKeepOrder)
{
    TKIndexSet set = makeSet({10, 20, 30});
    set.insertIndex(5, 0);
    set.insertIndex(40, set.count());
    set.insertIndex(15, 2);
    EXPECT_EQ(entries(set), (std::vector<std::uint32_t>{5, 10, 15, 20, 30, 40}));
    set.removeIndexAtIndex(3);
    EXPECT_EQ(entries(set), (std::vector<std::uint32_t>{5, 10, 15, 30, 40}));
    EXPECT_EQ(set.firstIndex(), 5u);
    EXPECT_EQ(set.lastIndex(), 40u);
    EXPECT_EQ(set.indexAtIndex(2), 15u);
    EXPECT_EQ(set.indexAtIndex(-1), 0u);
    EXPECT_EQ(set.indexAtIndex(5), 0u);
}

TEST(TKIndexSet, AddingAListToItselfDoublesItInOrder)
{
    TKIndexSet set = makeSet({3, 1, 2});
    set.addIndexes(set);
    EXPECT_EQ(entries(set), (std::vector<std::uint32_t>{3, 1, 2, 3, 1, 2}));
    set.addIndexes(makeSet({7}));
    EXPECT_EQ(set.lastIndex(), 7u);
}

TEST(TKIndexSet, IndecesIsTheListItself)
{
    TKIndexSet set = makeSet({1, 2});
    set.indeces().append(3);
    set.indeces()[0] = 9;
    EXPECT_EQ(entries(set), (std::vector<std::uint32_t>{9, 2, 3}));
    EXPECT_EQ(set.count(), 3);
}

TEST(NSIndexSetEnumerator, WalksMembersInAscendingOrder)
{
    NSIndexSetEnumerator enumerator = NSIndexSetEnumerator::enumeratorWithIndexSet(IndexSet{20, 3, 7});
    EXPECT_EQ(enumerator.count(), 3u);
    EXPECT_EQ(enumerator.indexAtIndex(1), 7u);
    EXPECT_EQ(enumerator.indexAtIndex(3), NSIndexSetEnumerator::kNotFound);

    std::vector<std::uint32_t> seen;
    std::uint32_t index = 0;
    while (enumerator.nextIndex(index))
        seen.push_back(index);
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{3, 7, 20}));

    index = 1234;
    EXPECT_FALSE(enumerator.nextIndex(index));
    EXPECT_EQ(index, 1234u) << "nothing is written at the end";

    enumerator.reset();
    ASSERT_TRUE(enumerator.nextIndex(index));
    EXPECT_EQ(index, 3u);
}

TEST(NSIndexSetEnumerator, EmptySetHasNoMembers)
{
    NSIndexSetEnumerator enumerator = NSIndexSetEnumerator::enumeratorWithIndexSet(IndexSet{});
    std::uint32_t index = 0;
    EXPECT_EQ(enumerator.count(), 0u);
    EXPECT_FALSE(enumerator.nextIndex(index));
    EXPECT_EQ(enumerator.indexAtIndex(0), NSIndexSetEnumerator::kNotFound);
}

TEST(NSIndexSetEnumerator, RangeSelectsMembersWithoutOverflow)
{
    const IndexSet set{3, 7, 20, 0x100000005ull};
    struct Case {
        IndexRange range;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        {{5, 16}, {7, 20}}, {{0, 20}, {3, 7}}, {{21, 5}, {}},
        {{10, UINT64_MAX}, {20, 5}}, // location + length passes 2^64; a 64-bit member is cut to its low bits
    };
    for (const Case& c : cases) {
        const NSIndexSetEnumerator enumerator = NSIndexSetEnumerator::enumeratorWithIndexSet(set, c.range);
        std::vector<std::uint32_t> seen;
        for (std::uint32_t i = 0; i < enumerator.count(); ++i)
            seen.push_back(enumerator.indexAtIndex(i));
        EXPECT_EQ(seen, c.expected) << c.range.location << "+" << c.range.length;
    }
}

TEST(NSIndexSetEnumerator, MembersAreCopied)
{
    IndexSet set{1, 2};
    const NSIndexSetEnumerator enumerator = NSIndexSetEnumerator::enumeratorWithIndexSet(set);
    set.clear();
    EXPECT_EQ(enumerator.count(), 2u);
    EXPECT_EQ(enumerator.indexAtIndex(1), 2u);
}

} // namespace
