#include "model/MostVisitedOrdering.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

TEST(MostVisitedOrdering, HigherViewCountComesFirst)
{
    const QHash<int, int> counts{{0, 3}, {1, 10}, {2, 3}, {3, 0}};
    const ViewCountLookup lookup = [&counts](int itemIndex) { return counts.value(itemIndex); };

    EXPECT_EQ(compareMostVisited(1, 0, lookup), std::weak_ordering::less);
    EXPECT_EQ(compareMostVisited(0, 1, lookup), std::weak_ordering::greater);
    EXPECT_EQ(compareMostVisited(0, 2, lookup), std::weak_ordering::equivalent);

    QList<int> indexes{3, 0, 1, 2};
    sortMostVisited(indexes, lookup);
    EXPECT_EQ(indexes, (QList<int>{1, 0, 2, 3}));
}

TEST(MostVisitedOrdering, WithoutALookupEverythingIsEquivalent)
{
    EXPECT_EQ(compareMostVisited(1, 2, ViewCountLookup()), std::weak_ordering::equivalent);
    QList<int> indexes{2, 1};
    sortMostVisited(indexes, ViewCountLookup());
    EXPECT_EQ(indexes, (QList<int>{2, 1}));
}

} // namespace
