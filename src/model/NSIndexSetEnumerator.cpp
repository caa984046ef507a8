#include "model/NSIndexSetEnumerator.h"

#include <limits>

NSIndexSetEnumerator NSIndexSetEnumerator::enumeratorWithIndexSet(const IndexSet& indexSet)
{
    if (indexSet.empty())
        return NSIndexSetEnumerator(indexSet, IndexRange{});
    const std::uint64_t first = *indexSet.begin();
    const std::uint64_t last = *indexSet.rbegin();
    // A set spanning the whole 64-bit range cannot state its length; the largest length covers it all the same.
    const std::uint64_t span = last - first;
    const std::uint64_t length = span == std::numeric_limits<std::uint64_t>::max() ? span : span + 1;
    return NSIndexSetEnumerator(indexSet, IndexRange{first, length});
}

NSIndexSetEnumerator NSIndexSetEnumerator::enumeratorWithIndexSet(const IndexSet& indexSet, IndexRange range)
{
    return NSIndexSetEnumerator(indexSet, range);
}

NSIndexSetEnumerator::NSIndexSetEnumerator(const IndexSet& indexSet, IndexRange range)
{
    for (auto it = indexSet.lower_bound(range.location); it != indexSet.end(); ++it) {
        // Written as a difference so that location + length cannot overflow.
        if (*it - range.location >= range.length)
            break;
        // Positions are 32-bit with all bits set meaning "before the first"; members beyond that cannot be reached.
        if (m_puIndexes.size() >= kNotFound - 1)
            break;
        m_puIndexes.push_back(*it);
    }
    m_uIndexCount = static_cast<std::uint32_t>(m_puIndexes.size());
}

bool NSIndexSetEnumerator::nextIndex(std::uint32_t& index)
{
    // The position stops one past the end, so repeated calls at the end can never wrap round to the start.
    if (m_uCurrentPosition != kNotFound && m_uCurrentPosition >= m_uIndexCount)
        return false;
    ++m_uCurrentPosition;
    if (m_uCurrentPosition >= m_uIndexCount)
        return false;
    index = static_cast<std::uint32_t>(m_puIndexes[m_uCurrentPosition]);
    return true;
}

std::uint32_t NSIndexSetEnumerator::indexAtIndex(std::uint32_t position) const
{
    if (position >= m_uIndexCount)
        return kNotFound;
    return static_cast<std::uint32_t>(m_puIndexes[position]);
}

void NSIndexSetEnumerator::reset()
{
    m_uCurrentPosition = kNotFound;
}

std::uint32_t NSIndexSetEnumerator::count() const
{
    return m_uIndexCount;
}
