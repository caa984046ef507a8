#pragma once

// String tables: zero-terminated byte strings laid end to end, with no count and no index, as in the body of every
// stored item. The owner of a table knows how many strings it holds. A table and each of its strings stay below
// 65,536 bytes. A table sits at the start of a relocatable block or behind a fixed header in one.
//
// The walkers do not know where a table ends: an index past the last string or an append without room is the
// caller's error. STReplaceString knows its block and checks every position against it.

#include "portable/MemHandle.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Largest size of a string table in bytes.
inline constexpr std::uint16_t kMaxStringTableSize = 0xFFFF;

extern "C" {

// Returns the string at the cursor, stores its length (without the zero) and moves the cursor past its zero byte.
char* STGetString(char** cursor, std::uint16_t* length);

// The start of string number `index`, found by skipping `index` strings; 0 gives the table's start.
char* STGotoString(const char* table, std::uint16_t index);

// Copies the string with its zero byte to the cursor, moves the cursor past it and adds its length plus one to
// `runningSize`. The caller has made room. A null string is appended as an empty one.
void STAppendString(char** cursor, std::uint16_t* runningSize, const char* string);

// Replaces string number `index` of the table that starts `offset` bytes into the block by `newString` (null for an
// empty string) and resizes the block. Returns false, leaving the table unchanged, when the block cannot be locked
// or grown, when the string does not lie within the block, or when the table would pass kMaxStringTableSize bytes.
// On success the block is left unlocked, whatever its state on entry.
bool STReplaceString(MemHandle block, std::uint16_t offset, std::uint16_t index, const char* newString);

// One replacement of STReplaceStrings: string number `index` becomes `string` (null for an empty one).
struct STReplacement {
    std::uint16_t index;
    const char* string;
};

// The `count` replacements, in ascending order of distinct indexes, made as STReplaceString would make them one
// after the other, but with the block resized once. Returns false, leaving the table unchanged, on the same
// failures (the size limit checked on the finished table) and when the indexes are not ascending.
bool STReplaceStrings(MemHandle block, std::uint16_t offset, const STReplacement* replacements, std::size_t count);

// The number of strings that start within the first `size` bytes, or 0xFFFF when the last of them runs past `size`.
std::uint16_t STNumStrings(const char* table, std::uint16_t size);

// The bytes, zeros included, of the first `count` strings.
std::uint16_t STSizeOf(const char* table, std::uint16_t count);

// The bytes, zeros included, of the strings before the first empty one, and their count (the empty string's own
// zero byte is not counted).
std::uint16_t STSizeOfDoubleNULLTerminated(const char* table, std::uint16_t* count);

// The start of the string before `string`; `table` bounds the walk back, so the string after the first one of a
// table gives the table's start. Called on the table's first string it returns the table's start.
char* STGotoPrevious(const char* table, const char* string);

} // extern "C"

// Walks the strings of a table whose length is known, never reading past it: the one bounded walk over item bodies
// read from a file. A last string without its zero byte ends at the table's end and is reported as unterminated.
class StringWalker {
public:
    StringWalker(const char* table, std::size_t length)
        : m_table(table)
        , m_length(length)
    {
    }

    // The next string, without its zero byte; false when the table holds no more.
    bool next(std::string_view* string);
    // Whether the string next() answered last ended with a zero byte inside the table.
    bool terminated() const { return m_terminated; }
    // Where the next string starts, from the table's start.
    std::size_t position() const { return m_position; }

private:
    const char* m_table;
    std::size_t m_length;
    std::size_t m_position = 0;
    bool m_terminated = true;
};
