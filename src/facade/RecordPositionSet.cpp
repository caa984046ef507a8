#include "facade/RecordPositionSet.h"

#include <algorithm>

bool RecordPositionSet::contains(std::uint16_t position) const
{
    return std::binary_search(m_positions.begin(), m_positions.end(), position);
}

std::ptrdiff_t RecordPositionSet::indexOf(std::uint16_t position) const
{
    const auto found = std::lower_bound(m_positions.begin(), m_positions.end(), position);
    return found != m_positions.end() && *found == position ? found - m_positions.begin() : -1;
}

std::size_t RecordPositionSet::insert(std::uint16_t position)
{
    if (m_positions.empty() || m_positions.back() < position) {
        m_positions.push_back(position);
        return m_positions.size() - 1;
    }
    const auto found = std::lower_bound(m_positions.begin(), m_positions.end(), position);
    const auto index = static_cast<std::size_t>(found - m_positions.begin());
    if (found == m_positions.end() || *found != position)
        m_positions.insert(found, position);
    return index;
}

void RecordPositionSet::removeAt(std::size_t k)
{
    if (k < m_positions.size())
        m_positions.erase(m_positions.begin() + static_cast<std::ptrdiff_t>(k));
}
