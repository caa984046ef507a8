#include "portable/CTessarinDatabase.h"

#include "portable/TextTranslation.h"

#include <cstring>
#include <new>
#include <utility>

CTessarinDatabase::PreparedRecords::PreparedRecords(const CTessarinDatabase& database)
    : m_key(&database.m_key)
    , m_encrypted(database.IsDBEncrypted())
    , m_keeping(database.m_keptClear != nullptr && database.IsDBEncrypted())
{
}

void CTessarinDatabase::PreparedRecords::add(UniqueHandle block)
{
    m_blocks.push_back(std::move(block));
}

void CTessarinDatabase::PreparedRecords::prepare()
{
    try {
        m_prepared.assign(m_blocks.size(), Prepared{});
    } catch (const std::bad_alloc&) {
        // Nothing prepared: store enters nothing, as for a refused first record.
        return;
    }
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        MemHandle block = m_blocks[i].get();
        const std::size_t size = block ? GetHandleSize(block) : 0;
        // Refused by store as StoreRecord refuses it; a protected file without its key takes no body at all.
        if (!isItemSize(size) || (m_encrypted && !m_key->keyed))
            continue;
        // Locked for as long as the item lives, as StoreRecord locks it.
        auto* item = static_cast<DBRecord*>(MemHandleLock(block));
        item->bodyLength = static_cast<std::uint16_t>(size - kDBItemHeaderSize);
        TranslateText(reinterpret_cast<char*>(DBRecordBody(item)), item->bodyLength, kTranslateToStored);
        if (m_keeping) {
            // Out of room: the record is read back by deciphering it.
            if (std::uint8_t* copy = m_clearRoom.allocate(item->bodyLength)) {
                std::memcpy(copy, DBRecordBody(item), item->bodyLength);
                m_prepared[i].clearBody = copy;
            }
        }
        if (m_encrypted)
            Blowfish(m_key, DBRecordBody(item), item->bodyLength, 1);
        m_prepared[i].item = item;
    }
}

std::size_t CTessarinDatabase::PreparedRecords::store(CTessarinDatabase& database, bool markEdited)
{
    std::size_t stored = 0;
    for (; stored < m_prepared.size() && m_prepared[stored].item; ++stored) {
        DBRecord* item = m_prepared[stored].item;
        if (database.IsDBEncrypted() != m_encrypted || !database.appendNewItem(item))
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
