#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Room for many small secret blocks that live and die together, such as the deciphered texts of every record of an
// open database: blocks are cut from large chunks one after another, so filling it costs a few allocations, and
// everything is wiped and freed at once by clear() or when the arena ends. A block cannot be given back alone; a
// holder that drops one early wipes it (wipeBlock) and the room is reused only after clear().
class SecretArena {
public:
    SecretArena() = default;
    ~SecretArena();
    SecretArena(SecretArena&& other) noexcept;
    SecretArena& operator=(SecretArena&& other) noexcept;
    SecretArena(const SecretArena&) = delete;
    SecretArena& operator=(const SecretArena&) = delete;

    // Room for `size` bytes aligned for any object type, zero-filled; none when memory ran out.
    std::uint8_t* allocate(std::size_t size) noexcept;
    // Makes room for `size` bytes to come in one chunk, so that a known amount is taken at once; false when memory
    // ran out.
    bool reserve(std::size_t size) noexcept;
    // Takes over the other arena's blocks, which stay where they are; the other arena is empty afterwards.
    void adopt(SecretArena&& other);
    // Wipes every block and frees the room.
    void clear() noexcept;
    // Wipes one block in place.
    static void wipeBlock(void* block, std::size_t size) noexcept;
    // The room a block of `size` bytes takes, alignment included: what to reserve for several blocks at once.
    static std::size_t roomFor(std::size_t size) noexcept;

    // Bytes handed out and not cleared, for tests and benchmarks.
    std::size_t bytesInUse() const { return m_inUse; }

    // The first chunk is this large unless a block (or a reservation) needs more; each further one twice as large
    // as the one before would have been, up to the largest size, so a large arena takes few chunks and a small one
    // wastes little.
    static constexpr std::size_t kChunkSize = std::size_t(64) * 1024;
    static constexpr std::size_t kLargestChunkSize = std::size_t(8) * 1024 * 1024;

private:
    struct Chunk {
        std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
        std::size_t used = 0;
        bool large = false; // from LargeBlock, else from the allocator
    };
    // A new chunk of at least `size` bytes at the end; false when memory ran out.
    bool addChunk(std::size_t size) noexcept;
    static void release(Chunk& chunk) noexcept;
    std::vector<Chunk> m_chunks;
    std::size_t m_inUse = 0;
};
