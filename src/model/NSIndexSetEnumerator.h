#pragma once

#include <cstdint>
#include <set>
#include <vector>

// The platform index set: the ascending, duplicate-free set of record positions the facade keeps for the open
// database.
using IndexSet = std::set<std::uint64_t>;

struct IndexRange {
    std::uint64_t location = 0;
    std::uint64_t length = 0;
};

// Positional access to the members of an index set: indexAtIndex(i) is the i-th smallest member, which is how an
// item number becomes a record position. The members are copied, so later changes to the set are not seen.
class NSIndexSetEnumerator {
public:
    static constexpr std::uint32_t kNotFound = 0xFFFFFFFFu;

    // Over every member: the range runs from the first member to the last one inclusive.
    static NSIndexSetEnumerator enumeratorWithIndexSet(const IndexSet& indexSet);
    // Over the members that lie in the range.
    static NSIndexSetEnumerator enumeratorWithIndexSet(const IndexSet& indexSet, IndexRange range);

    NSIndexSetEnumerator(const IndexSet& indexSet, IndexRange range);

    // Advances and writes the next member (its low 32 bits); false, writing nothing, once all were handed out.
    bool nextIndex(std::uint32_t& index);
    // The member at `position` in ascending order, or kNotFound; does not move the position.
    std::uint32_t indexAtIndex(std::uint32_t position) const;
    // Back to before the first member.
    void reset();
    std::uint32_t count() const;

private:
    std::uint32_t m_uCurrentPosition = kNotFound;
    std::uint32_t m_uIndexCount = 0;
    std::vector<std::uint64_t> m_puIndexes;
};
