#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

class CTessarinDatabase;
struct DBRecord;

// The normal records of one file object's table by record number, for a pass that looks up many records by id:
// built with one walk of the table, it catches up with the entries appended since on each question and checks every
// entry it answers from, walking the table again only when one no longer holds a record of that number (the table
// was emptied, purged or an item renumbered). Records with the same number are kept in table order, so the answers
// are those of a walk from the start of the table. An item stored in place of another keeps its number, as the
// synchronised appliers store them: the index never learns of a number that appears at a position it entered.
class RecordIDIndex {
public:
    explicit RecordIDIndex(const CTessarinDatabase& database);

    struct Found {
        DBRecord* first = nullptr; // the first record with the number, deleted ones too
        DBRecord* firstLive = nullptr; // the first one not deleted
    };
    Found find(std::uint32_t recordNumber);
    // The first live record with the number, else the first deleted one.
    DBRecord* preferringLive(std::uint32_t recordNumber)
    {
        const Found found = find(recordNumber);
        return found.firstLive ? found.firstLive : found.first;
    }

    const CTessarinDatabase& database() const { return m_database; }

private:
    static constexpr std::uint16_t kEnd = 0xFFFF;
    struct Chain {
        std::uint16_t head;
        std::uint16_t tail;
    };

    // Enters the entries appended since the last question; starts again when the table shrank.
    void catchUp();
    void rebuild();
    // The chain's answer; false when an entry of it no longer holds a record of the number.
    bool walkChain(const Chain& chain, std::uint32_t recordNumber, Found& found) const;

    const CTessarinDatabase& m_database;
    std::unordered_map<std::uint32_t, Chain> m_chains;
    // The next position with the same number, by position; kEnd ends a chain.
    std::vector<std::uint16_t> m_next;
    std::uint16_t m_seen = 0;
};
