#pragma once

// Relocatable memory blocks reached through a handle. An unlocked block may move when it grows; a locked one never
// moves, so a pointer taken while it is locked stays valid until it is unlocked, resized past its room or disposed.
// Growing a locked block beyond the room it already has fails with kMemLockedErr instead of moving it.
//
// Every function checks that its handle is a live block (a stale or foreign handle is reported as kMemNilHandleErr,
// never dereferenced) and records its outcome for MemError() on the calling thread. Bytes added by allocation or
// growth are zero (but for NewUnclearedHandle's, which its caller fills). The registry of blocks is locked; one block
// must still be used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "DatabaseStatus.h"

struct MemBlock;
using MemHandle = MemBlock*;

inline constexpr OSErr kMemNoErr = DatabaseStatus::NoError;
inline constexpr OSErr kMemParamErr = DatabaseStatus::Param; // a size beyond kMaxHandleSize
inline constexpr OSErr kMemFullErr = DatabaseStatus::MemFull; // the allocation failed
inline constexpr OSErr kMemNilHandleErr = DatabaseStatus::NilHandle; // no handle, or not a live block
inline constexpr OSErr kMemLockedErr = DatabaseStatus::Locked; // the block is locked and would have to move

// No block grows beyond this, whatever a caller (or a size read from a file) asks for.
inline constexpr std::size_t kMaxHandleSize = std::size_t(512) * 1024 * 1024;

// A new unlocked, zero-filled block; null (and MemError() kMemFullErr or kMemParamErr) when it cannot be made.
MemHandle NewHandle(std::size_t size);
// A new unlocked block whose bytes are not cleared first, for a caller that writes every one of them before reading
// any (a whole file read into it): clearing a large block only to overwrite it doubles the cost of filling it.
// Otherwise as NewHandle; a block of size 0 is as NewHandle's.
MemHandle NewUnclearedHandle(std::size_t size);
// A new unlocked, zero-filled block of `size` bytes with room for `room` (when larger) already allocated, for a
// caller that knows how far the block will grow: growing it within that room neither moves nor copies it.
// Otherwise as NewHandle.
MemHandle NewHandleWithRoom(std::size_t size, std::size_t room);
// Frees the block, locked or not. Null is accepted and does nothing.
void DisposeHandle(MemHandle handle);
// Frees every block that starts at one of the addresses (the items a table holds in their own blocks), wiping each
// as DisposeHandle does, with one hold of the registry's lock for them all. An address at which no block starts is
// skipped and reported as kMemNilHandleErr once all the others are freed.
void DisposeHandlesAt(std::span<const void* const> addresses);

// Locking is a state, not a count: one HUnlock undoes any number of HLock calls.
void HLock(MemHandle handle);
void HUnlock(MemHandle handle);

// The block's size in bytes; 0 for a handle that is not a live block.
std::size_t GetHandleSize(MemHandle handle);
// Shrinks in place, grows in place within the block's room, otherwise moves an unlocked block. The outcome is in
// MemError(); on failure the block is unchanged.
void SetHandleSize(MemHandle handle, std::size_t newSize);

// The handle of the block that starts at the address; null when no block starts there.
MemHandle RecoverHandle(const void* address);

// The outcome of the last block operation on this thread.
OSErr MemError();

// Locks the block and returns its address; null for a handle that is not a live block.
void* MemHandleLock(MemHandle handle);
// Whether the block is locked; false for a handle that is not a live block.
bool MemHandleIsLocked(MemHandle handle);
// SetHandleSize, returning MemError(): kMemNoErr on success.
OSErr MemHandleResize(MemHandle handle, std::size_t newSize);

// Test seam: while set, every allocation on the calling thread (a new block, or growth that needs new memory) fails
// with kMemFullErr, as when memory is exhausted.
void MemSetAllocationFailure(bool fail);

// Owns one block and disposes of it when it ends, on every path out, unless release() handed it on first. Functions
// that take a new block over (CTessarinDatabase::StoreRecord) take one of these, so no failure path can leak it.
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(MemHandle handle) noexcept
        : m_handle(handle)
    {
    }
    ~UniqueHandle() { DisposeHandle(m_handle); }
    UniqueHandle(UniqueHandle&& other) noexcept
        : m_handle(other.release())
    {
    }
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    MemHandle get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }
    // Hands the block to the caller, who disposes of it from now on.
    [[nodiscard]] MemHandle release() noexcept { return std::exchange(m_handle, nullptr); }
    // Disposes of the block held and takes `handle` in its place.
    void reset(MemHandle handle = nullptr) noexcept { DisposeHandle(std::exchange(m_handle, handle)); }

private:
    MemHandle m_handle = nullptr;
};

// Holds a block locked while it lives and puts it back as it found it: a block that came unlocked is unlocked again on
// every path out; one that was locked already (an item of the table, whose pointer must stay valid) stays locked.
// The one way to reach a block's bytes for a while.
class LockedHandle {
public:
    explicit LockedHandle(MemHandle handle)
        : m_handle(handle)
        , m_wasLocked(MemHandleIsLocked(handle))
        , m_data(MemHandleLock(handle))
    {
    }
    ~LockedHandle()
    {
        if (m_data && !m_wasLocked)
            HUnlock(m_handle);
    }
    LockedHandle(const LockedHandle&) = delete;
    LockedHandle& operator=(const LockedHandle&) = delete;

    // The block's bytes; null when the handle is not a live block.
    void* data() const { return m_data; }
    template <typename T> T* as() const { return static_cast<T*>(m_data); }
    explicit operator bool() const { return m_data != nullptr; }

private:
    MemHandle m_handle;
    bool m_wasLocked;
    void* m_data;
};
