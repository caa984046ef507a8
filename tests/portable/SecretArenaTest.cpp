#include "portable/SecretArena.h"
#include "portable/LargeBlock.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

bool allBytesZero(const std::uint8_t* bytes, std::size_t size)
{
    return std::all_of(bytes, bytes + size, [](std::uint8_t b) { return b == 0; });
}

struct ArenaBlock {
    std::uint8_t* bytes;
    std::size_t size;
    std::uint8_t fill;
};

// Cuts blocks of the sizes, fills each with its own byte and answers them.
std::vector<ArenaBlock> fillBlocks(SecretArena& arena, const std::vector<std::size_t>& sizes)
{
    std::vector<ArenaBlock> blocks;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        std::uint8_t* bytes = arena.allocate(sizes[i]);
        EXPECT_NE(bytes, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bytes) % alignof(std::max_align_t), 0u);
        EXPECT_TRUE(allBytesZero(bytes, sizes[i])) << "block " << i;
        const auto fill = std::uint8_t(0x11 + i % 200);
        std::memset(bytes, fill, sizes[i]);
        blocks.push_back({bytes, sizes[i], fill});
    }
    return blocks;
}

void expectIntact(const std::vector<ArenaBlock>& blocks)
{
    for (const ArenaBlock& block : blocks) {
        EXPECT_TRUE(std::all_of(block.bytes, block.bytes + block.size, [&](std::uint8_t b) { return b == block.fill; }))
            << "a block was overwritten by another";
    }
}

} // namespace

TEST(SecretArenaTest, BlocksAcrossManyChunksStayApartAndInPlace)
{
    SecretArena arena;
    // Small ones over several chunks, one larger than a chunk, one of megabytes (its own large block), and empty.
    std::vector<std::size_t> sizes(3000, 37);
    sizes.insert(sizes.end(), {SecretArena::kChunkSize + 1, 0, 3 * LargeBlock::kMinimumSize + 5, 1});
    const std::vector<ArenaBlock> blocks = fillBlocks(arena, sizes);
    expectIntact(blocks);
    EXPECT_GE(arena.bytesInUse(), 3000u * 37 + SecretArena::kChunkSize + 3 * LargeBlock::kMinimumSize);

    // Another arena's blocks, taken over, outlive it.
    std::vector<ArenaBlock> adopted;
    {
        SecretArena other;
        adopted = fillBlocks(other, {100, 2 * SecretArena::kChunkSize, 5});
        arena.adopt(std::move(other));
        EXPECT_EQ(other.bytesInUse(), 0u);
    }
    const std::vector<ArenaBlock> later = fillBlocks(arena, std::vector<std::size_t>(500, 64));
    expectIntact(blocks);
    expectIntact(adopted);
    expectIntact(later);

    arena.clear();
    EXPECT_EQ(arena.bytesInUse(), 0u);
}

TEST(SecretArenaTest, AReservationIsServedFromOneChunk)
{
    SecretArena arena;
    (void)arena.allocate(10);
    ASSERT_TRUE(arena.reserve(5 * LargeBlock::kMinimumSize));
    std::uint8_t* first = arena.allocate(1024);
    std::uint8_t* previous = first;
    // Every block of the reserved amount follows the one before it in the same chunk.
    for (std::size_t taken = 1024; taken + 1024 <= 5 * LargeBlock::kMinimumSize; taken += 1024) {
        std::uint8_t* next = arena.allocate(1024);
        ASSERT_EQ(next, previous + 1024);
        previous = next;
    }
}

// Room reserved as the sum of roomFor over blocks of any sizes (none, odd, aligned, over a page) holds exactly those
// blocks, each aligned for any object, one after another, with nothing left for one byte more.
TEST(SecretArenaTest, TheRoomForEachBlockAddsUpToWhatTheyTake)
{
    const std::size_t sizes[] = {0, 1, 17, 500, 16, 4099, 63, 64, 100000};
    std::size_t room = 0;
    for (const std::size_t size : sizes)
        room += SecretArena::roomFor(size);
    SecretArena arena;
    ASSERT_TRUE(arena.reserve(room));
    std::uint8_t* expected = nullptr;
    for (const std::size_t size : sizes) {
        std::uint8_t* block = arena.allocate(size);
        ASSERT_NE(block, nullptr);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
        if (expected != nullptr) {
            ASSERT_EQ(block, expected) << "a block of " << size << " bytes";
        }
        expected = block + SecretArena::roomFor(size);
    }
    EXPECT_EQ(arena.bytesInUse(), room);
    EXPECT_NE(arena.allocate(1), expected) << "the reserved room was larger than the blocks";
}

TEST(SecretArenaTest, AWipedBlockHoldsNothingOfItsText)
{
    SecretArena arena;
    std::uint8_t* block = arena.allocate(64);
    std::memset(block, 'S', 64);
    SecretArena::wipeBlock(block, 64);
    EXPECT_TRUE(allBytesZero(block, 64));
}

TEST(LargeBlockTest, AKeptBlockComesBackZeroedToTheNextOfItsSize)
{
    std::size_t granted = 0;
    auto* block = static_cast<std::uint8_t*>(LargeBlock::allocate(LargeBlock::kMinimumSize + 100, &granted));
    ASSERT_NE(block, nullptr);
    EXPECT_GE(granted, LargeBlock::kMinimumSize + 100);
    EXPECT_TRUE(allBytesZero(block, granted));
    // Given back wiped, as its holders must.
    std::memset(block, 0, granted);
    LargeBlock::release(block, granted);

    std::size_t again = 0;
    auto* reused = static_cast<std::uint8_t*>(LargeBlock::allocate(LargeBlock::kMinimumSize + 50, &again));
    ASSERT_NE(reused, nullptr);
    EXPECT_EQ(reused, block);
    EXPECT_EQ(again, granted);
    EXPECT_TRUE(allBytesZero(reused, again));
    // Far smaller or larger requests do not take it: they would waste it or not fit.
    std::size_t larger = 0;
    void* other = LargeBlock::allocate(3 * granted, &larger);
    EXPECT_NE(other, reused);
    LargeBlock::release(other, larger);
    LargeBlock::release(reused, again);
}

// Whatever its length, a fresh block starts on a huge page boundary, so each whole huge page of it can be one.
TEST(LargeBlockTest, FreshBlocksStartOnAHugePageBoundary)
{
    LargeBlock::releaseKept();
    constexpr std::size_t kHugePage = std::size_t(2) * 1024 * 1024;
    for (const std::size_t size : {LargeBlock::kMinimumSize, LargeBlock::kMinimumSize + 4096 * 3 + 5, 3 * kHugePage / 2,
             std::size_t{5'000'000}, 9 * kHugePage}) {
        std::size_t granted = 0;
        auto* block = static_cast<std::uint8_t*>(LargeBlock::allocate(size, &granted));
        ASSERT_NE(block, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kHugePage, 0u) << size;
        EXPECT_GE(granted, size);
        EXPECT_LT(granted, size + 4096);
        block[granted - 1] = 1; // the whole length is mapped
        block[granted - 1] = 0;
        LargeBlock::release(block, granted);
        LargeBlock::releaseKept();
    }
}

TEST(LargeBlockTest, KeptBlocksLeaveTheProcessWhenGivenBack)
{
    std::size_t granted = 0;
    auto* block = static_cast<std::uint8_t*>(LargeBlock::allocate(LargeBlock::kMinimumSize, &granted));
    ASSERT_NE(block, nullptr);
    block[0] = 1; // resident now
    block[0] = 0;
    LargeBlock::release(block, granted);
    const long page = sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> residency(granted / std::size_t(page));
    // Kept: still mapped, so the next block of its size needs no fresh pages.
    ASSERT_EQ(mincore(block, granted, residency.data()), 0);

    LargeBlock::releaseKept();
    // No longer mapped at all: mincore refuses the range.
    EXPECT_EQ(mincore(block, granted, residency.data()), -1);
    EXPECT_EQ(errno, ENOMEM);

    // A discarded block, whatever it holds, is never kept.
    block = static_cast<std::uint8_t*>(LargeBlock::allocate(LargeBlock::kMinimumSize, &granted));
    ASSERT_NE(block, nullptr);
    block[7] = 'S';
    LargeBlock::discard(block, granted);
    EXPECT_EQ(mincore(block, granted, residency.data()), -1);
}
