#pragma once

// The table position of each entry of a record database's table, kept so that finding an entry's position does not
// walk the table. Open addressing in one flat array of (entry, position) pairs: a look-up reads one or two adjacent
// slots rather than a bucket and then a node elsewhere in memory, which matters once the table outgrows the caches
// (every stored record asks for its position several times). Not locked: its database's caller guards it.

#include "portable/TessarinDatabaseFormat.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TablePositionIndex {
public:
    // Forgets every entry.
    void clear();
    // Room for `count` entries without growing.
    void reserve(std::size_t count);
    // Enters the item at the position, unless the item is entered already: its first position stays.
    void enter(const DBRecord* item, std::uint16_t position);
    // Forgets the item when it is entered at exactly this position.
    void forget(const DBRecord* item, std::uint16_t position);
    // The item's position; kDBNoPosition when it is not entered.
    std::uint16_t find(const DBRecord* item) const;

private:
    struct Slot {
        const DBRecord* item = nullptr;
        std::uint16_t position = 0;
    };
    std::size_t home(const DBRecord* item) const;
    // The slot holding the item, else the empty slot where its probe ends.
    std::size_t probe(const DBRecord* item) const;
    void rehash(std::size_t slotCount);

    std::vector<Slot> m_slots; // a power of two long, or empty; at most half of them used
    std::size_t m_used = 0;
    int m_shift = 64;
};
