#pragma once

#include <QList>

#include <compare>
#include <functional>

// The view count of the record at an item index; the facade answers with the record's "RecordViewedCounter".
using ViewCountLookup = std::function<int(int itemIndex)>;

// Orders two item indexes by their records' view counts, the higher count first; equal counts are equivalent.
std::weak_ordering compareMostVisited(int itemIndex, int otherItemIndex, const ViewCountLookup& viewCount);

// Sorts item indexes so the most-viewed records come first; records viewed equally often keep their order.
void sortMostVisited(QList<int>& itemIndexes, const ViewCountLookup& viewCount);
