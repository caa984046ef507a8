#pragma once

#include <QList>

#include <cstdint>

// An ordered list of item indexes as queries hand them out: insertion order is kept and duplicates are allowed.
// Positions outside the list are answered with 0 (reads) or ignored (changes) rather than trapping, so a stale
// selection cannot bring the application down.
class TKIndexSet {
public:
    TKIndexSet() = default;

    void addIndex(std::uint32_t index);
    // Inserts before the entry at `position`; a position equal to count() appends.
    void insertIndex(std::uint32_t index, int position);
    void removeIndexAtIndex(int position);

    std::uint32_t indexAtIndex(int position) const;
    int count() const;
    std::uint32_t firstIndex() const;
    // 0 for an empty list.
    std::uint32_t lastIndex() const;

    // Appends every entry of `other` in its order; adding a list to itself doubles it.
    void addIndexes(const TKIndexSet& other);

    // The list's own storage: changes through it change the list. ("indeces": the published name of "indices".)
    QList<std::uint32_t>& indeces() { return m_indices; }
    const QList<std::uint32_t>& indeces() const { return m_indices; }

    // A copy sorted ascending, values compared as signed 32-bit integers; the list itself is unchanged. (Published
    // name, "indices".)
    TKIndexSet ascendingIndeces() const;

    bool operator==(const TKIndexSet& other) const = default;

private:
    QList<std::uint32_t> m_indices;
};
