#include "portable/TablePositionIndex.h"

#include <algorithm>
#include <bit>

namespace {

constexpr std::size_t kPositionIndexFewestSlots = 16;
// Fibonacci hashing: the product's top bits spread addresses that differ only in their low bits.
constexpr std::uint64_t kPositionIndexSpread = 0x9E3779B97F4A7C15ULL;

} // namespace

void TablePositionIndex::clear()
{
    m_slots.clear();
    m_used = 0;
    m_shift = 64;
}

void TablePositionIndex::reserve(std::size_t count)
{
    // Kept at most half full, so probes stay short.
    const std::size_t wanted = std::bit_ceil(std::max(count * 2, kPositionIndexFewestSlots));
    if (wanted > m_slots.size())
        rehash(wanted);
}

std::size_t TablePositionIndex::home(const DBRecord* item) const
{
    return std::size_t((reinterpret_cast<std::uintptr_t>(item) * kPositionIndexSpread) >> m_shift);
}

std::size_t TablePositionIndex::probe(const DBRecord* item) const
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = home(item);
    while (m_slots[slot].item && m_slots[slot].item != item)
        slot = (slot + 1) & mask;
    return slot;
}

void TablePositionIndex::rehash(std::size_t slotCount)
{
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(slotCount, Slot());
    m_shift = 64 - std::countr_zero(slotCount);
    for (const Slot& slot : old) {
        if (slot.item)
            m_slots[probe(slot.item)] = slot;
    }
}

void TablePositionIndex::enter(const DBRecord* item, std::uint16_t position)
{
    if (!item)
        return;
    reserve(m_used + 1);
    Slot& slot = m_slots[probe(item)];
    if (slot.item)
        return;
    slot = Slot{item, position};
    ++m_used;
}

void TablePositionIndex::forget(const DBRecord* item, std::uint16_t position)
{
    if (!item || m_slots.empty())
        return;
    std::size_t hole = probe(item);
    if (!m_slots[hole].item || m_slots[hole].position != position)
        return;
    // Later slots of the same run move back into the hole when their own home lies at or before it, so that no
    // probe meets an empty slot before its item.
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t next = (hole + 1) & mask; m_slots[next].item; next = (next + 1) & mask) {
        const std::size_t wanted = home(m_slots[next].item);
        const bool staysPut = hole <= next ? (hole < wanted && wanted <= next) : (hole < wanted || wanted <= next);
        if (!staysPut) {
            m_slots[hole] = m_slots[next];
            hole = next;
        }
    }
    m_slots[hole] = Slot();
    --m_used;
}

std::uint16_t TablePositionIndex::find(const DBRecord* item) const
{
    if (!item || m_slots.empty())
        return kDBNoPosition;
    const Slot& slot = m_slots[probe(item)];
    return slot.item ? slot.position : kDBNoPosition;
}
