#pragma once

#include "portable/PointerTable.h"
#include "portable/SecretArena.h"
#include "portable/TessarinDatabaseFormat.h"

#include <cstddef>
#include <cstdint>
#include <utility>

struct DBRecord;

// The clear bodies of stored items, by item, kept in wiped memory while the file object is told to keep them
// (CTessarinDatabase::ClearBodiesKept). Owned by the file object, which keeps every entry true: an item's body is
// entered as it is enciphered, and forgotten as the item leaves the table.
class KeptClearBodies {
public:
    // The table is made at once for as many items as a file can hold: it never grows while an import fills it, and
    // the pages it does not reach are never touched.
    KeptClearBodies() { m_bodies.reserve(kDBMaxItems); }

    // Keeps a copy of the body, in the stored form before enciphering, in place of any kept for the item.
    void keep(const DBRecord* item, const std::uint8_t* body, std::uint16_t length);
    // Keeps `room`, whose blocks stay where they are, and with it the copies made there for items entered after.
    void adopt(SecretArena&& room) { m_room.adopt(std::move(room)); }
    // Keeps a copy made in room adopted before (or to be adopted at once), in place of any kept for the item.
    void keepCopy(const DBRecord* item, const std::uint8_t* copy, std::uint16_t length);
    // The body kept for the item when it still has `length` bytes; null otherwise.
    const std::uint8_t* find(const DBRecord* item, std::uint16_t length) const;
    void forget(const DBRecord* item) { m_bodies.erase(item); }
    void forgetAll() { m_bodies.clear(); }

private:
    struct Body {
        const std::uint8_t* bytes = nullptr;
        std::uint16_t length = 0;
    };
    PointerTable<Body> m_bodies;
    // A body kept again for the same item leaves its earlier copy here, unreachable, until the arena ends.
    SecretArena m_room;
};
