#pragma once

// The table position of each entry of a record database's table, kept so that finding an entry's position neither
// walks the table nor misses the caches twice (every stored record asks for its position several times). Not
// locked: its database's caller guards it.

#include "portable/FlatPointerMap.h"
#include "portable/TessarinDatabaseFormat.h"

#include <cstddef>
#include <cstdint>

class TablePositionIndex {
public:
    void clear() { m_positions.clear(); }
    // Room for `count` entries without growing.
    void reserve(std::size_t count) { m_positions.reserve(count); }
    // Enters the item at the position, unless the item is entered already: its first position stays.
    void enter(const DBRecord* item, std::uint16_t position) { m_positions.insert(item, position); }
    // Forgets the item when it is entered at exactly this position.
    void forget(const DBRecord* item, std::uint16_t position)
    {
        if (const std::uint16_t* entered = m_positions.find(item); entered && *entered == position)
            m_positions.erase(item);
    }
    // The item's position; kDBNoPosition when it is not entered.
    std::uint16_t find(const DBRecord* item) const
    {
        const std::uint16_t* entered = m_positions.find(item);
        return entered ? *entered : kDBNoPosition;
    }

private:
    FlatPointerMap<std::uint16_t> m_positions;
};
