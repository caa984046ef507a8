#pragma once

#include <cstddef>

// Large zero-filled blocks taken straight from the system and backed by huge pages where it allows: the file image
// of a large database and the texts of its records are touched once from end to end when read, and in 4 KiB pages
// each first touch is a fault of its own, which on some virtual machines costs more than reading the page.
namespace LargeBlock {

// Blocks of at least this many bytes come from here; smaller ones are better served by the allocator.
inline constexpr std::size_t kMinimumSize = std::size_t(2) * 1024 * 1024;

// A zero-filled block of at least `size` bytes (the size is rounded up to whole pages, answered in `granted`); none
// when the system has no room.
void* allocate(std::size_t size, std::size_t* granted) noexcept;
// Gives the block back; `granted` as answered by allocate. The block must hold only zeros (wipe it first): it is
// kept for a while and may be handed out again, as zero-filled, to the next caller of about its size.
void release(void* block, std::size_t granted) noexcept;

// Gives the block straight back to the system, whatever it holds: for a holder that would rather not wipe a block
// it touched only in part (wiping would fault in the rest).
void discard(void* block, std::size_t granted) noexcept;

// Gives every kept block back to the system: once a burst of work is over (a database read and shown), the blocks
// it let go of would otherwise stay in the resident memory until a block of their size is asked for again.
void releaseKept() noexcept;

// Benchmarks that count the heap: called with the bytes of every block given out, and their negative when it is
// given back. None by default.
using Observer = void (*)(std::ptrdiff_t bytes);
void setObserver(Observer observer) noexcept;

} // namespace LargeBlock
