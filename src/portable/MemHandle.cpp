#include "portable/MemHandle.h"

#include "portable/LargeBlock.h"
#include "portable/PointerTable.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

struct MemBlock {
    unsigned char* data = nullptr;
    std::size_t size = 0;
    std::size_t room = 0; // bytes allocated at data, at least 1 so every block has its own address
    bool locked = false;
};

namespace {

thread_local OSErr tLastHandleError = kMemNoErr;
thread_local bool allocationsFail = false;

// Every block is entered twice, by handle and by address, for each one an import or a load makes: the tables
// allocate nothing per entry.
struct Registry {
    std::mutex mutex;
    PointerTable<bool> live;
    PointerTable<MemBlock*> byAddress;

    MemBlock* find(MemHandle handle) const { return live.find(handle) ? handle : nullptr; }
};

// Never destroyed, so blocks owned by other static objects can still be disposed at exit.
Registry& registry()
{
    static Registry* instance = new Registry;
    return *instance;
}

OSErr setError(OSErr error)
{
    tLastHandleError = error;
    return error;
}

// Blocks of a file image's size come straight from the system (LargeBlock), always zeroed, and the room granted may
// be a little more than asked for; smaller ones from the allocator.
bool isLarge(std::size_t room)
{
    return room >= LargeBlock::kMinimumSize;
}

unsigned char* allocate(std::size_t* room, bool cleared)
{
    if (allocationsFail)
        return nullptr;
    if (isLarge(*room))
        return static_cast<unsigned char*>(LargeBlock::allocate(*room, room));
    return static_cast<unsigned char*>(cleared ? std::calloc(*room, 1) : std::malloc(*room));
}

// Blocks hold deciphered item bodies for a while, so their bytes are wiped before the memory is given back.
void release(unsigned char* data, std::size_t room)
{
    OPENSSL_cleanse(data, room);
    if (isLarge(room))
        LargeBlock::release(data, room);
    else
        std::free(data);
}

// Takes a live block out of the registry, then wipes and frees it. The caller holds the registry's lock.
void disposeRegistered(Registry& reg, MemBlock* block)
{
    reg.byAddress.erase(block->data);
    reg.live.erase(block);
    release(block->data, block->room);
    delete block;
}

MemHandle newBlock(std::size_t size, std::size_t roomWanted, bool cleared)
{
    if (size > kMaxHandleSize || roomWanted > kMaxHandleSize) {
        setError(kMemParamErr);
        return nullptr;
    }
    auto* block = new (std::nothrow) MemBlock;
    std::size_t room = std::max<std::size_t>({size, roomWanted, 1});
    // Bytes beyond the size (an empty block's one byte, room asked for ahead) are kept zero, as growth expects.
    const bool clear = cleared || room > size;
    unsigned char* data = block ? allocate(&room, clear) : nullptr;
    if (!data) {
        delete block;
        setError(kMemFullErr);
        return nullptr;
    }
    block->data = data;
    block->size = size;
    block->room = room;

    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.live.insert(block, true);
    reg.byAddress.insert(data, block);
    setError(kMemNoErr);
    return block;
}

} // namespace

MemHandle NewHandle(std::size_t size)
{
    return newBlock(size, 0, true);
}

MemHandle NewUnclearedHandle(std::size_t size)
{
    return newBlock(size, 0, false);
}

MemHandle NewHandleWithRoom(std::size_t size, std::size_t room)
{
    return newBlock(size, room, true);
}

void DisposeHandle(MemHandle handle)
{
    if (!handle) {
        setError(kMemNoErr);
        return;
    }
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    MemBlock* block = reg.find(handle);
    if (!block) {
        setError(kMemNilHandleErr);
        return;
    }
    disposeRegistered(reg, block);
    setError(kMemNoErr);
}

void DisposeHandlesAt(std::span<const void* const> addresses)
{
    bool allFound = true;
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    for (const void* address : addresses) {
        MemBlock* const* found = reg.byAddress.find(address);
        if (!found) {
            allFound = false;
            continue;
        }
        disposeRegistered(reg, *found);
    }
    setError(allFound ? kMemNoErr : kMemNilHandleErr);
}

static void setLocked(MemHandle handle, bool locked)
{
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    MemBlock* block = reg.find(handle);
    if (!block) {
        setError(kMemNilHandleErr);
        return;
    }
    block->locked = locked;
    setError(kMemNoErr);
}

void HLock(MemHandle handle)
{
    setLocked(handle, true);
}

void HUnlock(MemHandle handle)
{
    setLocked(handle, false);
}

std::size_t GetHandleSize(MemHandle handle)
{
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    MemBlock* block = reg.find(handle);
    setError(block ? kMemNoErr : kMemNilHandleErr);
    return block ? block->size : 0;
}

void SetHandleSize(MemHandle handle, std::size_t newSize)
{
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    MemBlock* block = reg.find(handle);
    if (!block) {
        setError(kMemNilHandleErr);
        return;
    }
    if (newSize > kMaxHandleSize) {
        setError(kMemParamErr);
        return;
    }
    if (newSize <= block->room) {
        // Bytes beyond the size are kept zero, so growth within the room needs no clearing; shrinking clears.
        if (newSize < block->size)
            OPENSSL_cleanse(block->data + newSize, block->size - newSize);
        block->size = newSize;
        setError(kMemNoErr);
        return;
    }
    if (block->locked) {
        setError(kMemLockedErr);
        return;
    }
    // Always a fresh allocation rather than realloc: a caller that kept the old address of an unlocked block is
    // then caught by the sanitizers instead of working by luck.
    std::size_t room = newSize;
    unsigned char* data = allocate(&room, true);
    if (!data) {
        setError(kMemFullErr);
        return;
    }
    std::memcpy(data, block->data, block->size);
    reg.byAddress.erase(block->data);
    release(block->data, block->room);
    block->data = data;
    block->size = newSize;
    block->room = room;
    reg.byAddress.insert(data, block);
    setError(kMemNoErr);
}

MemHandle RecoverHandle(const void* address)
{
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    MemBlock* const* found = reg.byAddress.find(address);
    if (!found) {
        setError(kMemNilHandleErr);
        return nullptr;
    }
    setError(kMemNoErr);
    return *found;
}

OSErr MemError()
{
    return tLastHandleError;
}

void* MemHandleLock(MemHandle handle)
{
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    MemBlock* block = reg.find(handle);
    if (!block) {
        setError(kMemNilHandleErr);
        return nullptr;
    }
    block->locked = true;
    setError(kMemNoErr);
    return block->data;
}

bool MemHandleIsLocked(MemHandle handle)
{
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    const MemBlock* block = reg.find(handle);
    setError(block ? kMemNoErr : kMemNilHandleErr);
    return block && block->locked;
}

OSErr MemHandleResize(MemHandle handle, std::size_t newSize)
{
    SetHandleSize(handle, newSize);
    return MemError();
}

void MemSetAllocationFailure(bool fail)
{
    allocationsFail = fail;
}
