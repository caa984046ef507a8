#include "model/TKIndexSet.h"

#include <algorithm>

void TKIndexSet::addIndex(std::uint32_t index)
{
    m_indices.append(index);
}

void TKIndexSet::insertIndex(std::uint32_t index, int position)
{
    if (position < 0 || position > m_indices.size())
        return;
    m_indices.insert(position, index);
}

void TKIndexSet::removeIndexAtIndex(int position)
{
    if (position < 0 || position >= m_indices.size())
        return;
    m_indices.removeAt(position);
}

std::uint32_t TKIndexSet::indexAtIndex(int position) const
{
    if (position < 0 || position >= m_indices.size())
        return 0;
    return m_indices.at(position);
}

int TKIndexSet::count() const
{
    return static_cast<int>(m_indices.size());
}

std::uint32_t TKIndexSet::firstIndex() const
{
    return m_indices.isEmpty() ? 0 : m_indices.first();
}

std::uint32_t TKIndexSet::lastIndex() const
{
    return m_indices.isEmpty() ? 0 : m_indices.last();
}

void TKIndexSet::addIndexes(const TKIndexSet& other)
{
    // Copy first: appending a list to itself must not read entries it is adding.
    const QList<std::uint32_t> entries = other.m_indices;
    m_indices.append(entries);
}

TKIndexSet TKIndexSet::ascendingIndeces() const
{
    TKIndexSet sorted;
    sorted.m_indices = m_indices;
    std::stable_sort(sorted.m_indices.begin(), sorted.m_indices.end(),
        [](std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a) < static_cast<std::int32_t>(b); });
    return sorted;
}
