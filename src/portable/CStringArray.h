#pragma once

// A list of byte strings kept as one string table in a relocatable block. The block stays locked, so strings
// handed out by GetAt stay where they are until the next Add or SetAt.

#include "portable/MemHandle.h"

#include <cstdint>

class CStringArray {
public:
    CStringArray();
    ~CStringArray();

    CStringArray(const CStringArray&) = delete;
    CStringArray& operator=(const CStringArray&) = delete;

    std::int16_t GetSize() const;
    // The string at the index, or null when the index is negative or not below the count.
    char* GetAt(std::int16_t index) const;
    // Appends the string (null as an empty one). Nothing is added when the block cannot grow, the table would pass
    // 65,535 bytes or the count is at its maximum.
    CStringArray& Add(const char* string);
    // Replaces the string at the index (null for an empty one); an index out of range does nothing.
    void SetAt(std::int16_t index, const char* string);

private:
    MemHandle m_block;
    std::int16_t m_count = 0;
};
