#include "portable/CTessarinDatabase.h"

#include <cstring>

bool CTessarinDatabase::GetNextRecord(std::uint16_t* cursor, DBRecord** item) const
{
    if (*cursor >= m_count)
        return false;
    *item = m_entries[*cursor];
    return true;
}

std::uint16_t CTessarinDatabase::GetRecordIndex(const DBRecord* item) const
{
    if (!m_positionsIndexed) {
        m_positionOf.clear();
        m_positionOf.reserve(m_count);
        // The first position of an entry, should one ever be entered twice.
        for (std::uint16_t position = 0; position < m_count; ++position)
            m_positionOf.insert(m_entries[position], position);
        m_positionsIndexed = true;
    }
    const std::uint16_t* found = m_positionOf.find(item);
    return found ? *found : kDBNoPosition;
}

void CTessarinDatabase::setTableEntry(std::uint16_t position, DBRecord* item)
{
    DBRecord* previous = m_entries[position];
    m_entries[position] = item;
    if (m_keptClear && previous != item) {
        m_keptClear->forget(previous);
        m_keptClear->forget(item);
    }
    if (!m_positionsIndexed || previous == item)
        return;
    if (const std::uint16_t* found = m_positionOf.find(previous); found && *found == position)
        m_positionOf.erase(previous);
    m_positionOf.insert(item, position);
}

DBRecord* CTessarinDatabase::MakeRecordChangeable(DBRecord* item)
{
    const std::uint16_t position = GetRecordIndex(item);
    if (position == kDBNoPosition)
        return nullptr;
    if (!isInImage(item))
        return item;
    const std::size_t size = DBRecordSize(item);
    MemHandle buffer = NewHandle(size);
    if (!buffer)
        return nullptr;
    // Locked for as long as the item lives, so the table's pointer to it stays valid.
    auto* copy = static_cast<DBRecord*>(MemHandleLock(buffer));
    std::memcpy(copy, item, size);
    setTableEntry(position, copy);
    return copy;
}

DBRecord* CTessarinDatabase::DeleteRecord(DBRecord* item)
{
    DBRecord* changeable = MakeRecordChangeable(item);
    if (changeable)
        changeable->attributes = kDBAttrDeletedAndEdited;
    return changeable;
}

std::uint16_t CTessarinDatabase::PurgeRecords()
{
    m_purgeRequested = true;
    for (std::uint16_t position = 0; position < m_count; ++position) {
        DBRecord* item = m_entries[position];
        if (!(item->attributes & kDBAttrDeleted))
            item->attributes = 0;
    }
    return m_count;
}
