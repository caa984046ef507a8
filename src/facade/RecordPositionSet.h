#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The table positions of the records in the facade's record list, ascending: the k-th smallest position belongs to
// the record at item index k. Loading appends positions in table order and a new record takes the highest one, so
// the common changes are appends; the k-th position is answered at once.
class RecordPositionSet {
public:
    std::size_t size() const { return m_positions.size(); }
    bool empty() const { return m_positions.empty(); }
    void clear() { m_positions.clear(); }
    void reserve(std::size_t count) { m_positions.reserve(count); }

    // The k-th smallest position; k must be below size().
    std::uint16_t at(std::size_t k) const { return m_positions[k]; }
    bool contains(std::uint16_t position) const;
    // The item index of the position; -1 when the set does not hold it.
    std::ptrdiff_t indexOf(std::uint16_t position) const;
    // Adds the position (nothing when present); answers the item index it now has.
    std::size_t insert(std::uint16_t position);
    // Removes the k-th smallest position; nothing when k is not below size().
    void removeAt(std::size_t k);

    const std::vector<std::uint16_t>& positions() const { return m_positions; }

private:
    std::vector<std::uint16_t> m_positions;
};
