#include "model/TKIndexSet.h"

#include <algorithm>

void TKIndexSet::addIndex(std::uint32_t index)
{
    mIndeces.append(index);
}

void TKIndexSet::insertIndex(std::uint32_t index, int position)
{
    if (position < 0 || position > mIndeces.size())
        return;
    mIndeces.insert(position, index);
}

void TKIndexSet::removeIndexAtIndex(int position)
{
    if (position < 0 || position >= mIndeces.size())
        return;
    mIndeces.removeAt(position);
}

std::uint32_t TKIndexSet::indexAtIndex(int position) const
{
    if (position < 0 || position >= mIndeces.size())
        return 0;
    return mIndeces.at(position);
}

int TKIndexSet::count() const
{
    return static_cast<int>(mIndeces.size());
}

std::uint32_t TKIndexSet::firstIndex() const
{
    return mIndeces.isEmpty() ? 0 : mIndeces.first();
}

std::uint32_t TKIndexSet::lastIndex() const
{
    return mIndeces.isEmpty() ? 0 : mIndeces.last();
}

void TKIndexSet::addIndexes(const TKIndexSet& other)
{
    // Copy first: appending a list to itself must not read entries it is adding.
    const QList<std::uint32_t> entries = other.mIndeces;
    mIndeces.append(entries);
}

TKIndexSet TKIndexSet::ascendingIndeces() const
{
    TKIndexSet sorted;
    sorted.mIndeces = mIndeces;
    std::stable_sort(sorted.mIndeces.begin(), sorted.mIndeces.end(),
        [](std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a) < static_cast<std::int32_t>(b); });
    return sorted;
}
