#include "portable/CStringArray.h"

#include "portable/StringTable.h"

#include <cstring>
#include <limits>

CStringArray::CStringArray()
    : m_block(NewHandle(0))
{
    MemHandleLock(m_block);
}

CStringArray::~CStringArray()
{
    DisposeHandle(m_block);
}

std::int16_t CStringArray::GetSize() const
{
    return m_count;
}

char* CStringArray::GetAt(std::int16_t index) const
{
    if (index < 0 || index >= m_count)
        return nullptr;
    char* table = static_cast<char*>(MemHandleLock(m_block));
    return table ? STGotoString(table, static_cast<std::uint16_t>(index)) : nullptr;
}

CStringArray& CStringArray::Add(const char* string)
{
    if (!m_block || m_count == std::numeric_limits<std::int16_t>::max())
        return *this;
    const std::size_t oldSize = GetHandleSize(m_block);
    const std::size_t length = string ? std::strlen(string) : 0;
    // Checked in full width: a wrapped 16-bit size would let the copy run past the block.
    if (oldSize + length + 1 > kMaxStringTableSize)
        return *this;
    HUnlock(m_block);
    const bool grown = MemHandleResize(m_block, oldSize + length + 1) == kMemNoErr;
    char* table = static_cast<char*>(MemHandleLock(m_block));
    if (!grown || !table)
        return *this;
    char* cursor = table + oldSize;
    std::uint16_t runningSize = static_cast<std::uint16_t>(oldSize);
    STAppendString(&cursor, &runningSize, string);
    ++m_count;
    return *this;
}

void CStringArray::SetAt(std::int16_t index, const char* string)
{
    if (index < 0 || index >= m_count)
        return;
    HUnlock(m_block);
    STReplaceString(m_block, 0, static_cast<std::uint16_t>(index), string);
    MemHandleLock(m_block);
}
