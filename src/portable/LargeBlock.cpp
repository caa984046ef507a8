#include "portable/LargeBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>

namespace LargeBlock {

namespace {

std::atomic<Observer> gObserver{nullptr};

// Blocks given back are kept for the next ones of about their size (reopening a database, reading it again) up to
// these bounds: a block the system has to back afresh costs a fault per page again.
constexpr std::size_t kKeptBlocks = 8;
constexpr std::size_t kKeptBytes = std::size_t(256) * 1024 * 1024;

struct KeptBlock {
    void* block = nullptr;
    std::size_t size = 0;
};

struct Keeper {
    std::mutex lock;
    KeptBlock blocks[kKeptBlocks];
    std::size_t bytes = 0;
};

// Never destroyed: blocks may be given back by static objects at exit.
Keeper& keeper()
{
    static Keeper* instance = new Keeper;
    return *instance;
}

// A kept block of at least `size` bytes and at most twice that, the smallest such; none otherwise.
void* takeKept(std::size_t size, std::size_t* granted)
{
    Keeper& kept = keeper();
    const std::lock_guard hold(kept.lock);
    KeptBlock* best = nullptr;
    for (KeptBlock& candidate : kept.blocks) {
        if (candidate.block && candidate.size >= size && candidate.size / 2 <= size
            && (!best || candidate.size < best->size))
            best = &candidate;
    }
    if (!best)
        return nullptr;
    void* block = std::exchange(best->block, nullptr);
    *granted = best->size;
    kept.bytes -= best->size;
    return block;
}

bool keep(void* block, std::size_t size)
{
    Keeper& kept = keeper();
    const std::lock_guard hold(kept.lock);
    if (kept.bytes + size > kKeptBytes)
        return false;
    for (KeptBlock& slot : kept.blocks) {
        if (!slot.block) {
            slot = {block, size};
            kept.bytes += size;
            return true;
        }
    }
    return false;
}

// Where huge pages lie: a block starting on such a boundary has every whole huge page of its length backed by
// one. The system aligns only mappings of whole huge pages; one of 3 MB could start 1 MB past a boundary and hold
// none.
constexpr std::size_t kHugePageSize = std::size_t(2) * 1024 * 1024;

// `size` bytes (whole pages) of fresh zero-filled memory starting on a huge page boundary: mapped with room to
// spare, then what lies before the boundary and after the block is unmapped.
void* mapAligned(std::size_t size, std::size_t page)
{
    const std::size_t spare = kHugePageSize > page ? kHugePageSize - page : 0;
    if (size + spare < size)
        return nullptr;
    void* mapped = mmap(nullptr, size + spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = spare == 0 ? start : (start + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
    const std::size_t before = aligned - start;
    const std::size_t after = spare - before;
    if (before != 0)
        (void)munmap(mapped, before);
    if (after != 0)
        (void)munmap(reinterpret_cast<void*>(aligned + size), after);
    return reinterpret_cast<void*>(aligned);
}

void tell(std::ptrdiff_t bytes)
{
    if (const Observer observer = gObserver.load(std::memory_order_relaxed))
        observer(bytes);
}

} // namespace

void setObserver(Observer observer) noexcept
{
    gObserver.store(observer);
}

void* allocate(std::size_t size, std::size_t* granted) noexcept
{
    // Whole pages only: the huge pages cover what of the block they can, ordinary pages the rest.
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t rounded = (size + page - 1) / page * page;
    if (rounded < size) // overflow
        return nullptr;
    if (void* kept = takeKept(rounded, granted)) {
        tell(std::ptrdiff_t(*granted));
        return kept;
    }
    void* block = mapAligned(rounded, page);
    if (block == nullptr)
        return nullptr;
    // Only a hint: without huge pages the block is served in small pages as any other.
    (void)madvise(block, rounded, MADV_HUGEPAGE);
    *granted = rounded;
    tell(std::ptrdiff_t(rounded));
    return block;
}

void release(void* block, std::size_t granted) noexcept
{
    if (!block)
        return;
    tell(-std::ptrdiff_t(granted));
    if (!keep(block, granted))
        munmap(block, granted);
}

void discard(void* block, std::size_t granted) noexcept
{
    if (!block)
        return;
    tell(-std::ptrdiff_t(granted));
    munmap(block, granted);
}

void releaseKept() noexcept
{
    Keeper& kept = keeper();
    const std::lock_guard hold(kept.lock);
    for (KeptBlock& slot : kept.blocks) {
        if (slot.block)
            munmap(std::exchange(slot.block, nullptr), slot.size);
    }
    kept.bytes = 0;
}

} // namespace LargeBlock
