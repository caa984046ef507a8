#pragma once

// Counts the heap of the whole process: linking CountingAllocator.cpp into a program routes every malloc, free and
// their relatives (Qt's and the standard library's included) through counters before the C library's allocator, and
// counts the large blocks the program takes from the system itself (LargeBlock).
// Sizes are the usable sizes of the blocks, so the figures include the allocator's rounding but not its headers.

#include <cstdint>

namespace bench {

struct HeapFigures {
    std::int64_t inUse = 0; // bytes held now
    std::int64_t peak = 0; // the most held since the last resetHeapPeak()
    std::int64_t allocated = 0; // bytes handed out in all, never lessened by frees
    std::int64_t allocations = 0; // blocks handed out in all
};

HeapFigures heapFigures();

// Starts a new peak from what is held now.
void resetHeapPeak();

} // namespace bench
