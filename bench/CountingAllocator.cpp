#include "CountingAllocator.h"

#include "portable/LargeBlock.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include <malloc.h>
#include <unistd.h>

// The C library's own entry points, which the replacements below forward to.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic<std::int64_t> gInUse{0};
std::atomic<std::int64_t> gPeak{0};
std::atomic<std::int64_t> gAllocated{0};
std::atomic<std::int64_t> gAllocations{0};

void add(std::int64_t size)
{
    const std::int64_t now = gInUse.fetch_add(size, std::memory_order_relaxed) + size;
    gAllocated.fetch_add(size, std::memory_order_relaxed);
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    std::int64_t peak = gPeak.load(std::memory_order_relaxed);
    while (now > peak && !gPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) { }
}

void* counted(void* block)
{
    if (block)
        add(static_cast<std::int64_t>(malloc_usable_size(block)));
    return block;
}

// Large blocks come straight from the system, past the C library's allocator: they are counted as they are told.
void observeLargeBlock(std::ptrdiff_t bytes)
{
    if (bytes > 0)
        add(bytes);
    else
        gInUse.fetch_sub(-bytes, std::memory_order_relaxed);
}

[[maybe_unused]] const bool gObservingLargeBlocks = (LargeBlock::setObserver(&observeLargeBlock), true);

void uncount(void* block)
{
    if (block)
        gInUse.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
}

bool isPowerOfTwo(std::size_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

} // namespace

extern "C" {

void* malloc(std::size_t size)
{
    return counted(__libc_malloc(size));
}

void* calloc(std::size_t count, std::size_t size)
{
    return counted(__libc_calloc(count, size));
}

void* realloc(void* block, std::size_t size)
{
    // The old block may move, grow or shrink: it is uncounted and the result counted afresh.
    const auto before = block ? static_cast<std::int64_t>(malloc_usable_size(block)) : 0;
    void* moved = __libc_realloc(block, size);
    if (!moved && block && size != 0)
        return nullptr; // failed; the old block stands
    gInUse.fetch_sub(before, std::memory_order_relaxed);
    return counted(moved);
}

void* reallocarray(void* block, std::size_t count, std::size_t size)
{
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(block, bytes);
}

void free(void* block)
{
    uncount(block);
    __libc_free(block);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    return counted(__libc_memalign(alignment, size));
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return counted(__libc_memalign(alignment, size));
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size)
{
    if (!isPowerOfTwo(alignment) || alignment % sizeof(void*) != 0)
        return EINVAL;
    void* block = counted(__libc_memalign(alignment, size));
    if (!block)
        return ENOMEM;
    *result = block;
    return 0;
}

void* valloc(std::size_t size)
{
    return counted(__libc_memalign(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), size));
}

void* pvalloc(std::size_t size)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return counted(__libc_memalign(page, (size + page - 1) / page * page));
}

} // extern "C"

namespace bench {

HeapFigures heapFigures()
{
    return {gInUse.load(), gPeak.load(), gAllocated.load(), gAllocations.load()};
}

void resetHeapPeak()
{
    gPeak.store(gInUse.load());
}

} // namespace bench
