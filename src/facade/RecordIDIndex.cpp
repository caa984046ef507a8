#include "facade/RecordIDIndex.h"

#include "portable/CTessarinDatabase.h"

RecordIDIndex::RecordIDIndex(const CTessarinDatabase& database)
    : m_database(database)
{
    m_chains.reserve(database.GetRecordCount());
    m_next.reserve(database.GetRecordCount());
}

RecordIDIndex::Found RecordIDIndex::find(std::uint32_t recordNumber)
{
    catchUp();
    Found found;
    const auto chain = m_chains.find(recordNumber);
    if (chain == m_chains.end() || walkChain(chain->second, recordNumber, found))
        return found;
    rebuild();
    const auto again = m_chains.find(recordNumber);
    found = {};
    if (again != m_chains.end())
        (void)walkChain(again->second, recordNumber, found);
    return found;
}

bool RecordIDIndex::walkChain(const Chain& chain, std::uint32_t recordNumber, Found& found) const
{
    for (std::uint16_t position = chain.head; position != kEnd; position = m_next[position]) {
        std::uint16_t cursor = position;
        DBRecord* item = nullptr;
        if (!m_database.GetNextRecord(&cursor, &item) || item->kind != kDBKindRecord
            || item->recordNumber != recordNumber)
            return false;
        if (!found.first)
            found.first = item;
        if (!found.firstLive && !(item->attributes & kDBAttrDeleted))
            found.firstLive = item;
    }
    return true;
}

void RecordIDIndex::catchUp()
{
    const std::uint16_t count = m_database.GetRecordCount();
    if (count < m_seen) {
        rebuild();
        return;
    }
    CTessarinDatabase::CountLookupVisits(count - m_seen);
    m_next.resize(count, kEnd);
    DBRecord* item = nullptr;
    for (std::uint16_t position = m_seen; position < count; ++position) {
        std::uint16_t cursor = position;
        if (!m_database.GetNextRecord(&cursor, &item) || item->kind != kDBKindRecord)
            continue;
        // A copy: the stored field is not aligned, and try_emplace takes a reference.
        const auto [chain, added] = m_chains.try_emplace(std::uint32_t{item->recordNumber}, Chain{position, position});
        if (!added) {
            m_next[chain->second.tail] = position;
            chain->second.tail = position;
        }
    }
    m_seen = count;
}

void RecordIDIndex::rebuild()
{
    m_chains.clear();
    m_next.clear();
    m_seen = 0;
    catchUp();
}
