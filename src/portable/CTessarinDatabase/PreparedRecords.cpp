#include "portable/CTessarinDatabase.h"

#include "portable/TextTranslation.h"

#include <cstring>
#include <utility>

CTessarinDatabase::PreparedRecords::PreparedRecords(const CTessarinDatabase& database)
    : m_key(&database.m_key)
    , m_encrypted(database.IsDBEncrypted())
    , m_keeping(database.m_keptClear != nullptr && database.IsDBEncrypted())
{
}

void CTessarinDatabase::PreparedRecords::add(UniqueHandle block)
{
    // The block registry is asked here, on the file object's thread: prepare, elsewhere, then only needs the item,
    // and does not contend for the registry's lock with the building of the next records.
    Prepared prepared;
    const std::size_t size = block ? GetHandleSize(block.get()) : 0;
    // Refused by store as StoreRecord refuses it; a protected file without its key takes no body at all.
    if (isItemSize(size) && !(m_encrypted && !m_key->keyed)) {
        // Locked for as long as the item lives, as StoreRecord locks it.
        prepared.item = static_cast<DBRecord*>(MemHandleLock(block.get()));
        prepared.item->bodyLength = static_cast<std::uint16_t>(size - kDBItemHeaderSize);
    }
    m_blocks.push_back(std::move(block));
    m_prepared.push_back(prepared);
}

void CTessarinDatabase::PreparedRecords::prepare()
{
    if (m_keeping) {
        // The clear copies are taken in one chunk of their exact size: grown chunk by chunk, the batch's room was
        // nearly twice its bodies, all of it zeroed first.
        std::size_t room = 0;
        for (const Prepared& prepared : m_prepared) {
            if (prepared.item != nullptr)
                room += SecretArena::roomFor(prepared.item->bodyLength);
        }
        // Without it, each copy still finds its own room, or the record is read back by deciphering it.
        if (room != 0)
            (void)m_clearRoom.reserve(room);
    }
    for (Prepared& prepared : m_prepared) {
        DBRecord* item = prepared.item;
        if (item == nullptr)
            continue;
        TranslateText(reinterpret_cast<char*>(DBRecordBody(item)), item->bodyLength, kTranslateToStored);
        if (m_keeping) {
            // Out of room: the record is read back by deciphering it.
            if (std::uint8_t* copy = m_clearRoom.allocate(item->bodyLength)) {
                std::memcpy(copy, DBRecordBody(item), item->bodyLength);
                prepared.clearBody = copy;
            }
        }
        if (m_encrypted)
            Blowfish(m_key, DBRecordBody(item), item->bodyLength, 1);
        prepared.ready = true;
    }
}

std::size_t CTessarinDatabase::PreparedRecords::store(CTessarinDatabase& database, bool markEdited)
{
    std::size_t stored = 0;
    // Bodies enciphered under another protection than the file's now would be read as garbage.
    const bool sameProtection = database.IsDBEncrypted() == m_encrypted;
    for (; sameProtection && stored < m_prepared.size() && m_prepared[stored].ready; ++stored) {
        DBRecord* item = m_prepared[stored].item;
        if (!database.appendNewItem(item))
            break;
        // The table owns the block from here on.
        static_cast<void>(m_blocks[stored].release());
        if (markEdited)
            item->attributes |= kDBAttrEdited;
        if (m_prepared[stored].clearBody && database.m_keptClear)
            database.m_keptClear->keepCopy(item, m_prepared[stored].clearBody, item->bodyLength);
    }
    if (database.m_keptClear)
        database.m_keptClear->adopt(std::move(m_clearRoom));
    return stored;
}
