#include "portable/StringTable.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Position just past the zero byte of the string at `pos`, searching no further than `end`; 0 when it has none.
std::size_t skipString(const char* base, std::size_t pos, std::size_t end)
{
    if (pos >= end)
        return 0;
    const void* zero = std::memchr(base + pos, 0, end - pos);
    return zero ? std::size_t(static_cast<const char*>(zero) - base) + 1 : 0;
}

} // namespace

extern "C" {

char* STGetString(char** cursor, std::uint16_t* length)
{
    char* string = *cursor;
    const std::size_t size = std::strlen(string);
    if (length)
        *length = static_cast<std::uint16_t>(size);
    *cursor = string + size + 1;
    return string;
}

char* STGotoString(const char* table, std::uint16_t index)
{
    const char* p = table;
    for (std::uint16_t i = 0; i < index; ++i)
        p += std::strlen(p) + 1;
    return const_cast<char*>(p);
}

void STAppendString(char** cursor, std::uint16_t* runningSize, const char* string)
{
    const std::size_t size = string ? std::strlen(string) : 0;
    if (size)
        std::memcpy(*cursor, string, size);
    (*cursor)[size] = '\0';
    *cursor += size + 1;
    if (runningSize)
        *runningSize = static_cast<std::uint16_t>(*runningSize + size + 1);
}

bool STReplaceString(MemHandle block, std::uint16_t offset, std::uint16_t index, const char* newString)
{
    char* base = static_cast<char*>(MemHandleLock(block));
    if (!base)
        return false;
    const auto fail = [block] {
        HUnlock(block);
        return false;
    };

    // Sizes are kept in full width: a table near the limit must not wrap around to a small size.
    const std::size_t size = GetHandleSize(block);
    std::size_t pos = offset;
    for (std::uint16_t i = 0; i < index; ++i) {
        pos = skipString(base, pos, size);
        if (!pos)
            return fail();
    }
    const std::size_t oldEnd = skipString(base, pos, size);
    if (!oldEnd)
        return fail();
    const std::size_t oldLength = oldEnd - 1 - pos;
    const std::size_t newLength = newString ? std::strlen(newString) : 0;
    const std::size_t newSize = size - oldLength + newLength;

    if (newLength > oldLength) {
        if (newSize - offset > kMaxStringTableSize)
            return fail();
        HUnlock(block);
        if (MemHandleResize(block, newSize) != kMemNoErr)
            return false;
        base = static_cast<char*>(MemHandleLock(block));
        if (!base)
            return false;
    }
    // The old zero byte and everything behind it follow the new text; that zero ends the new text.
    if (newLength != oldLength)
        std::memmove(base + pos + newLength, base + pos + oldLength, size - pos - oldLength);
    if (newLength)
        std::memcpy(base + pos, newString, newLength);
    HUnlock(block);
    if (newLength < oldLength)
        MemHandleResize(block, newSize); // shrinking in place cannot fail for a live block
    return true;
}

bool STReplaceStrings(MemHandle block, std::uint16_t offset, const STReplacement* replacements, std::size_t count)
{
    const char* base = static_cast<const char*>(MemHandleLock(block));
    if (!base)
        return false;
    // The new table from the offset on, built beside the old one; it holds the texts, so it is wiped after use.
    std::string rebuilt;
    const auto finish = [block, &rebuilt](bool done) {
        OPENSSL_cleanse(rebuilt.data(), rebuilt.size());
        HUnlock(block);
        return done;
    };
    const std::size_t size = GetHandleSize(block);
    rebuilt.reserve(size - std::min<std::size_t>(size, offset) + 256);
    std::size_t pos = offset;
    std::uint32_t next = 0; // the index of the string at pos
    for (std::size_t k = 0; k < count; ++k) {
        const STReplacement& replacement = replacements[k];
        if (replacement.index < next)
            return finish(false);
        const std::size_t from = pos;
        for (; next < replacement.index; ++next) {
            pos = skipString(base, pos, size);
            if (!pos)
                return finish(false);
        }
        const std::size_t oldEnd = skipString(base, pos, size);
        if (!oldEnd)
            return finish(false);
        rebuilt.append(base + from, pos - from);
        if (replacement.string)
            rebuilt.append(replacement.string);
        rebuilt.push_back('\0');
        pos = oldEnd;
        ++next;
    }
    if (pos < size)
        rebuilt.append(base + pos, size - pos);
    if (rebuilt.size() > kMaxStringTableSize && offset + rebuilt.size() > size)
        return finish(false);
    const std::size_t newSize = offset + rebuilt.size();
    HUnlock(block);
    // Grown (when it grows) before the copy, shrunk after it.
    if (newSize > size && MemHandleResize(block, newSize) != kMemNoErr) {
        OPENSSL_cleanse(rebuilt.data(), rebuilt.size());
        return false;
    }
    char* target = static_cast<char*>(MemHandleLock(block));
    if (!target) {
        OPENSSL_cleanse(rebuilt.data(), rebuilt.size());
        return false;
    }
    std::memcpy(target + offset, rebuilt.data(), rebuilt.size());
    HUnlock(block);
    if (newSize < size)
        MemHandleResize(block, newSize); // shrinking in place cannot fail for a live block
    OPENSSL_cleanse(rebuilt.data(), rebuilt.size());
    return true;
}

std::uint16_t STNumStrings(const char* table, std::uint16_t size)
{
    std::uint16_t count = 0;
    std::size_t pos = 0;
    while (pos < size) {
        pos = skipString(table, pos, size);
        if (!pos)
            return 0xFFFF;
        ++count;
    }
    return count;
}

std::uint16_t STSizeOf(const char* table, std::uint16_t count)
{
    std::size_t size = 0;
    for (std::uint16_t i = 0; i < count; ++i)
        size += std::strlen(table + size) + 1;
    return static_cast<std::uint16_t>(size);
}

std::uint16_t STSizeOfDoubleNULLTerminated(const char* table, std::uint16_t* count)
{
    std::size_t size = 0;
    std::uint16_t strings = 0;
    while (table[size] != '\0') {
        size += std::strlen(table + size) + 1;
        ++strings;
    }
    if (count)
        *count = strings;
    return static_cast<std::uint16_t>(size);
}

char* STGotoPrevious(const char* table, const char* string)
{
    if (string <= table)
        return const_cast<char*>(table);
    const char* p = string - 1; // the zero byte of the string before
    while (p > table && p[-1] != '\0')
        --p;
    return const_cast<char*>(p);
}

} // extern "C"

bool StringWalker::next(std::string_view* string)
{
    if (m_position >= m_length)
        return false;
    const char* start = m_table + m_position;
    const std::size_t rest = m_length - m_position;
    const void* zero = std::memchr(start, 0, rest);
    m_terminated = zero != nullptr;
    const std::size_t size = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - start) : rest;
    *string = std::string_view(start, size);
    m_position += size + 1;
    return true;
}
