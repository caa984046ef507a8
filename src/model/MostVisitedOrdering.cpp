#include "model/MostVisitedOrdering.h"

#include <algorithm>

std::weak_ordering compareMostVisited(int itemIndex, int otherItemIndex, const ViewCountLookup& viewCount)
{
    if (!viewCount)
        return std::weak_ordering::equivalent;
    // Reversed on purpose: a higher count sorts first.
    return viewCount(otherItemIndex) <=> viewCount(itemIndex);
}

void sortMostVisited(QList<int>& itemIndexes, const ViewCountLookup& viewCount)
{
    std::stable_sort(itemIndexes.begin(), itemIndexes.end(),
        [&viewCount](int a, int b) { return compareMostVisited(a, b, viewCount) < 0; });
}
