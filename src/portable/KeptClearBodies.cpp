#include "portable/KeptClearBodies.h"

#include <cstring>

void KeptClearBodies::keep(const DBRecord* item, const std::uint8_t* body, std::uint16_t length)
{
    std::uint8_t* copy = m_room.allocate(length);
    if (copy == nullptr) {
        // Out of memory: the item is read back by deciphering it, as without keeping.
        m_bodies.erase(item);
        return;
    }
    std::memcpy(copy, body, length);
    keepCopy(item, copy, length);
}

void KeptClearBodies::keepCopy(const DBRecord* item, const std::uint8_t* copy, std::uint16_t length)
{
    if (Body* kept = m_bodies.find(item))
        *kept = Body{copy, length};
    else
        m_bodies.insert(item, Body{copy, length});
}

const std::uint8_t* KeptClearBodies::find(const DBRecord* item, std::uint16_t length) const
{
    const Body* kept = m_bodies.find(item);
    return kept != nullptr && kept->length == length ? kept->bytes : nullptr;
}
