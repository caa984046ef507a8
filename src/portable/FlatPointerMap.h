#pragma once

// A map from addresses to small values in one flat array (open addressing, linear probing), for tables that answer
// many look-ups over many live addresses: a look-up reads one or two adjacent slots rather than a bucket and then a
// node elsewhere in memory, and entering an address allocates nothing until the array doubles. Not locked.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

template <typename Value>
class FlatPointerMap {
public:
    void clear()
    {
        m_slots.clear();
        m_used = 0;
        m_shift = 64;
    }

    // Room for `count` addresses without growing.
    void reserve(std::size_t count)
    {
        // Kept at most half full, so probes stay short.
        const std::size_t wanted = std::bit_ceil(std::max<std::size_t>(count * 2, kFewestSlots));
        if (wanted > m_slots.size())
            rehash(wanted);
    }

    std::size_t size() const { return m_used; }

    // The value entered for the address; null when it has none.
    const Value* find(const void* key) const
    {
        if (!key || m_slots.empty())
            return nullptr;
        const Slot& slot = m_slots[probe(key)];
        return slot.key ? &slot.value : nullptr;
    }

    // Enters the address with the value unless it is entered already; whether it was entered now.
    bool insert(const void* key, const Value& value)
    {
        if (!key)
            return false;
        reserve(m_used + 1);
        Slot& slot = m_slots[probe(key)];
        if (slot.key)
            return false;
        slot = Slot{key, value};
        ++m_used;
        return true;
    }

    // Enters the address with the value, in place of any value it had.
    void assign(const void* key, const Value& value)
    {
        if (!insert(key, value) && key)
            m_slots[probe(key)].value = value;
    }

    // Forgets the address; whether it was entered.
    bool erase(const void* key)
    {
        if (!key || m_slots.empty())
            return false;
        std::size_t hole = probe(key);
        if (!m_slots[hole].key)
            return false;
        // Later slots of the same run move back into the hole unless their own home lies after it (counting round
        // the end), so that no probe meets an empty slot before its address.
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t next = (hole + 1) & mask; m_slots[next].key; next = (next + 1) & mask) {
            const std::size_t wanted = home(m_slots[next].key);
            const bool staysPut = hole <= next ? (hole < wanted && wanted <= next) : (hole < wanted || wanted <= next);
            if (!staysPut) {
                m_slots[hole] = m_slots[next];
                hole = next;
            }
        }
        m_slots[hole] = Slot();
        --m_used;
        return true;
    }

private:
    static constexpr std::size_t kFewestSlots = 16;
    // Fibonacci hashing: the product's top bits spread addresses that differ only in their low bits.
    static constexpr std::uint64_t kSpread = 0x9E3779B97F4A7C15ULL;

    struct Slot {
        const void* key = nullptr;
        Value value{};
    };

    std::size_t home(const void* key) const
    {
        return std::size_t((std::uint64_t(reinterpret_cast<std::uintptr_t>(key)) * kSpread) >> m_shift);
    }

    // The slot holding the address, else the empty slot where its probe ends.
    std::size_t probe(const void* key) const
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t slot = home(key);
        while (m_slots[slot].key && m_slots[slot].key != key)
            slot = (slot + 1) & mask;
        return slot;
    }

    void rehash(std::size_t slotCount)
    {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(slotCount, Slot());
        m_shift = 64 - std::countr_zero(slotCount);
        for (const Slot& slot : old) {
            if (slot.key)
                m_slots[probe(slot.key)] = slot;
        }
    }

    std::vector<Slot> m_slots; // a power of two long, or empty
    std::size_t m_used = 0;
    int m_shift = 64;
};
