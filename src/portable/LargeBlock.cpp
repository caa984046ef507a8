#include "portable/LargeBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>

namespace LargeBlock {

namespace {

std::atomic<Observer> gObserver{nullptr};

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
    munmap(block, granted);
    tell(-std::ptrdiff_t(granted));
}

} // namespace LargeBlock
