#pragma once

// A minimal object list. Positions count down: GetHeadPosition gives the number of elements (0 for an empty list)
// and each GetNext hands out the element at index count minus position and lowers the position by one, so a walk
//
//     for (CObList::Position pos = list.GetHeadPosition(); pos != 0;)
//         use(list.GetNext(pos));
//
// visits the elements from first to last. The list never owns its elements: RemoveAll forgets them, a derived
// list that owns them destroys them itself.

#include <cstddef>
#include <new>
#include <vector>

class CObject {
public:
    CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
    virtual ~CObject() = default;
};

class CObList {
public:
    using Position = std::size_t;

    CObList() = default;
    CObList(const CObList&) = delete;
    CObList& operator=(const CObList&) = delete;
    virtual ~CObList() = default;

    Position GetHeadPosition() const { return m_elements.size(); }

    // The element at `position` (see above); null, with the position set to 0, when the position is not one of
    // this list's.
    CObject* GetNext(Position& position) const
    {
        if (position == 0 || position > m_elements.size()) {
            position = 0;
            return nullptr;
        }
        CObject* element = m_elements[m_elements.size() - position];
        --position;
        return element;
    }

    // False, leaving the list as it was, when memory runs out.
    bool AddTail(CObject* element)
    {
        try {
            m_elements.push_back(element);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    void RemoveAll() { m_elements.clear(); }

    std::size_t GetCount() const { return m_elements.size(); }
    bool IsEmpty() const { return m_elements.empty(); }

    // The element at a zero-based index, or null outside the list.
    CObject* GetAt(std::size_t index) const { return index < m_elements.size() ? m_elements[index] : nullptr; }

private:
    std::vector<CObject*> m_elements;
};
