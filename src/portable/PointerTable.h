#pragma once

// A map from addresses to small values in one array (open addressing, linear probing), for the look-ups that are
// made once per item or block: entering an address allocates nothing (a node map allocated once per entry, and
// the import of many records spent its time there), and finding one reads neighbouring slots. The null address is
// never a key.

#include "portable/LargeBlock.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

template <typename Value> class PointerTable {
    static_assert(std::is_trivially_copyable_v<Value>, "slots are zero-filled memory, copied as bytes");

public:
    PointerTable() = default;
    ~PointerTable() { release(); }
    PointerTable(PointerTable&& other) noexcept
        : m_slots(std::exchange(other.m_slots, Slots{}))
        , m_size(std::exchange(other.m_size, 0))
    {
    }
    PointerTable& operator=(PointerTable&& other) noexcept
    {
        if (this != &other) {
            release();
            m_slots = std::exchange(other.m_slots, Slots{});
            m_size = std::exchange(other.m_size, 0);
        }
        return *this;
    }
    PointerTable(const PointerTable&) = delete;
    PointerTable& operator=(const PointerTable&) = delete;

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    // Forgets every entry and frees the array.
    void clear()
    {
        release();
        m_size = 0;
    }

    // Room for `count` entries without growing.
    void reserve(std::size_t count)
    {
        if (slotsFor(count) > m_slots.count)
            rehash(slotsFor(count));
    }

    // Enters the address with the value unless it is entered already or null; whether it was entered.
    bool insert(const void* key, Value value)
    {
        if (key == nullptr) // an empty slot's mark: entered, it would be lost and miscounted
            return false;
        if (slotsFor(m_size + 1) > m_slots.count)
            rehash(slotsFor(m_size + 1));
        std::size_t slot = home(key);
        while (m_slots.at[slot].key != nullptr) {
            if (m_slots.at[slot].key == key)
                return false;
            slot = next(slot);
        }
        m_slots.at[slot] = Slot{key, std::move(value)};
        ++m_size;
        return true;
    }

    // The value entered for the address; null when it is not entered. Valid until the table changes.
    const Value* find(const void* key) const
    {
        const std::size_t slot = slotOf(key);
        return slot == kNone ? nullptr : &m_slots.at[slot].value;
    }
    Value* find(const void* key)
    {
        const std::size_t slot = slotOf(key);
        return slot == kNone ? nullptr : &m_slots.at[slot].value;
    }

    // Removes the address; whether it was entered.
    bool erase(const void* key)
    {
        std::size_t hole = slotOf(key);
        if (hole == kNone)
            return false;
        // The entries after the hole up to the next empty slot move back into it where their probe allows, so every
        // entry stays reachable from its home slot without markers for removed ones.
        for (std::size_t slot = next(hole); m_slots.at[slot].key != nullptr; slot = next(slot)) {
            const std::size_t wanted = home(m_slots.at[slot].key);
            // Whether `wanted` lies cyclically in (hole, slot]: then the entry must stay where it is.
            const bool stays = hole < slot ? (wanted > hole && wanted <= slot) : (wanted > hole || wanted <= slot);
            if (!stays) {
                m_slots.at[hole] = m_slots.at[slot];
                hole = slot;
            }
        }
        m_slots.at[hole] = Slot{};
        --m_size;
        return true;
    }

private:
    struct Slot {
        const void* key = nullptr;
        Value value{};
    };
    // Zero-filled slots (a null key marks an empty one). A large array comes from LargeBlock: the tables of a large
    // import grow to megabytes, and each array a growth makes would otherwise be faulted in 4 KiB at a time.
    struct Slots {
        Slot* at = nullptr;
        std::size_t count = 0;
        std::size_t granted = 0; // the LargeBlock's bytes; 0 for the allocator's
    };
    static constexpr std::size_t kNone = ~std::size_t(0);

    // A power of two at least twice the count, so probes stay short.
    static std::size_t slotsFor(std::size_t count)
    {
        std::size_t slots = 16;
        while (slots < count * 2)
            slots *= 2;
        return slots;
    }
    std::size_t home(const void* key) const
    {
        // Fibonacci hashing: blocks lie on aligned addresses, so the low bits alone would crowd a few slots.
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & (m_slots.count - 1);
    }
    std::size_t next(std::size_t slot) const { return (slot + 1) & (m_slots.count - 1); }
    std::size_t slotOf(const void* key) const
    {
        if (m_slots.count == 0 || key == nullptr)
            return kNone;
        for (std::size_t slot = home(key); m_slots.at[slot].key != nullptr; slot = next(slot)) {
            if (m_slots.at[slot].key == key)
                return slot;
        }
        return kNone;
    }
    static Slots allocateSlots(std::size_t count)
    {
        Slots made;
        const std::size_t bytes = count * sizeof(Slot);
        void* room = bytes >= LargeBlock::kMinimumSize ? LargeBlock::allocate(bytes, &made.granted)
                                                       : std::calloc(count, sizeof(Slot));
        if (room == nullptr)
            throw std::bad_alloc();
        made.at = static_cast<Slot*>(room);
        made.count = count;
        return made;
    }
    static void freeSlots(Slots& slots)
    {
        if (slots.granted != 0) {
            // Unmapped rather than wiped for reuse: a table reserved ahead may have touched few of its pages.
            LargeBlock::discard(slots.at, slots.granted);
        } else {
            std::free(slots.at);
        }
        slots = Slots{};
    }
    void release() { freeSlots(m_slots); }
    void rehash(std::size_t count)
    {
        Slots old = std::exchange(m_slots, allocateSlots(count));
        for (std::size_t i = 0; i < old.count; ++i) {
            const Slot& entry = old.at[i];
            if (entry.key == nullptr)
                continue;
            std::size_t slot = home(entry.key);
            while (m_slots.at[slot].key != nullptr)
                slot = next(slot);
            m_slots.at[slot] = entry;
        }
        freeSlots(old);
    }

    Slots m_slots;
    std::size_t m_size = 0;
};
