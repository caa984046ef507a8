#include "portable/LargeBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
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
    void* block = mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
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
