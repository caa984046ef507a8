#include "portable/MemHandle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Owns one block for a test.
struct Block {
    explicit Block(std::size_t size)
        : handle(NewHandle(size))
    {
    }
    Block(std::size_t size, std::size_t room)
        : handle(NewHandleWithRoom(size, room))
    {
    }
    ~Block() { DisposeHandle(handle); }
    unsigned char* lock() const { return static_cast<unsigned char*>(MemHandleLock(handle)); }
    MemHandle handle;
};

struct AllocationFailure {
    AllocationFailure() { MemSetAllocationFailure(true); }
    ~AllocationFailure() { MemSetAllocationFailure(false); }
};

TEST(MemHandle, NewBlockIsZeroFilledAndFoundFromItsAddress)
{
    Block block(16);
    ASSERT_NE(block.handle, nullptr);
    EXPECT_EQ(GetHandleSize(block.handle), 16u);
    unsigned char* data = block.lock();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(data[i], 0);
    EXPECT_EQ(RecoverHandle(data), block.handle);
    EXPECT_EQ(RecoverHandle(data + 1), nullptr);
    EXPECT_EQ(MemError(), kMemNilHandleErr);

    Block empty(0);
    EXPECT_EQ(GetHandleSize(empty.handle), 0u);
    EXPECT_NE(empty.lock(), nullptr); // even an empty block has an address of its own
}

TEST(MemHandle, LockedBlockNeverMoves)
{
    Block block(8);
    unsigned char* data = block.lock();
    std::memcpy(data, "abcdefg", 8);

    EXPECT_EQ(MemHandleResize(block.handle, 100), kMemLockedErr);
    EXPECT_EQ(GetHandleSize(block.handle), 8u);
    EXPECT_STREQ(reinterpret_cast<char*>(block.lock()), "abcdefg");

    // Shrinking and growing back within the block's room stay in place; regained bytes are zero.
    EXPECT_EQ(MemHandleResize(block.handle, 3), kMemNoErr);
    EXPECT_EQ(MemHandleResize(block.handle, 8), kMemNoErr);
    EXPECT_EQ(block.lock(), data);
    EXPECT_EQ(std::memcmp(data, "abc\0\0\0\0\0", 8), 0);
}

TEST(MemHandle, RoomAskedForAheadLetsTheBlockGrowInPlace)
{
    Block block(4, 64);
    ASSERT_NE(block.handle, nullptr);
    EXPECT_EQ(GetHandleSize(block.handle), 4u);
    unsigned char* data = block.lock();
    std::memcpy(data, "xyz", 4);

    // Locked, it could not move: growing within the room succeeds, and the bytes it gains are zero.
    EXPECT_EQ(MemHandleResize(block.handle, 64), kMemNoErr);
    EXPECT_EQ(block.lock(), data);
    EXPECT_STREQ(reinterpret_cast<char*>(data), "xyz");
    EXPECT_EQ(std::memcmp(data + 4, std::vector<unsigned char>(60, 0).data(), 60), 0);
    // Beyond it, it is a locked block like any other.
    EXPECT_EQ(MemHandleResize(block.handle, 65), kMemLockedErr);

    // Room smaller than the size asks for nothing more; room beyond the bound is refused as a size is.
    const Block small(8, 2);
    EXPECT_EQ(GetHandleSize(small.handle), 8u);
    EXPECT_EQ(NewHandleWithRoom(1, kMaxHandleSize + 1), nullptr);
    EXPECT_EQ(MemError(), kMemParamErr);
}

TEST(MemHandle, UnlockedBlockMovesWhenItGrows)
{
    Block block(4);
    unsigned char* oldData = block.lock();
    std::memcpy(oldData, "xyz", 4);
    HUnlock(block.handle);

    SetHandleSize(block.handle, 4000);
    ASSERT_EQ(MemError(), kMemNoErr);
    unsigned char* data = block.lock();
    EXPECT_STREQ(reinterpret_cast<char*>(data), "xyz");
    EXPECT_EQ(data[3999], 0);
    EXPECT_EQ(RecoverHandle(data), block.handle);
    if (data != oldData) {
        EXPECT_EQ(RecoverHandle(oldData), nullptr);
    }
}

TEST(MemHandle, SizesAreBounded)
{
    for (MemHandle (*make)(std::size_t) : {NewHandle, NewUnclearedHandle}) {
        EXPECT_EQ(make(kMaxHandleSize + 1), nullptr);
        EXPECT_EQ(MemError(), kMemParamErr);
    }

    Block block(1);
    EXPECT_EQ(MemHandleResize(block.handle, kMaxHandleSize + 1), kMemParamErr);
    EXPECT_EQ(GetHandleSize(block.handle), 1u);
}

TEST(MemHandle, ExhaustedMemoryLeavesTheBlockUnchanged)
{
    Block block(2);
    block.lock()[0] = 'q';
    HUnlock(block.handle);
    {
        AllocationFailure failing;
        for (MemHandle (*make)(std::size_t) : {NewHandle, NewUnclearedHandle}) {
            EXPECT_EQ(make(10), nullptr);
            EXPECT_EQ(MemError(), kMemFullErr);
        }
        EXPECT_EQ(MemHandleResize(block.handle, 64), kMemFullErr);
    }
    EXPECT_EQ(GetHandleSize(block.handle), 2u);
    EXPECT_EQ(block.lock()[0], 'q');
}

TEST(MemHandle, HandlesThatAreNotLiveBlocksAreRefused)
{
    MemHandle gone = NewHandle(4);
    DisposeHandle(gone);
    EXPECT_EQ(MemError(), kMemNoErr);

    for (MemHandle handle : {gone, MemHandle(nullptr)}) {
        EXPECT_EQ(GetHandleSize(handle), 0u);
        EXPECT_EQ(MemError(), kMemNilHandleErr);
        EXPECT_EQ(MemHandleLock(handle), nullptr);
        EXPECT_EQ(MemHandleResize(handle, 8), kMemNilHandleErr);
    }
    DisposeHandle(gone);
    EXPECT_EQ(MemError(), kMemNilHandleErr);
}

bool isLive(MemHandle handle)
{
    return GetHandleSize(handle) != 0;
}

TEST(MemHandle, UnclearedBlockIsAnOrdinaryBlockOnceFilled)
{
    MemHandle block = NewUnclearedHandle(6);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GetHandleSize(block), 6u);
    auto* data = static_cast<unsigned char*>(MemHandleLock(block));
    std::memcpy(data, "filled", 6);
    EXPECT_EQ(RecoverHandle(data), block);
    // Shrunk and grown back in place, the regained bytes are zero as in any block.
    EXPECT_EQ(MemHandleResize(block, 2), kMemNoErr);
    EXPECT_EQ(MemHandleResize(block, 6), kMemNoErr);
    EXPECT_EQ(std::memcmp(data, "fi\0\0\0\0", 6), 0);
    DisposeHandle(block);
    EXPECT_FALSE(isLive(block));

    // An empty block's one byte of room is zero, so growing into it gives a zero.
    MemHandle empty = NewUnclearedHandle(0);
    EXPECT_EQ(MemHandleResize(empty, 1), kMemNoErr);
    EXPECT_EQ(static_cast<unsigned char*>(MemHandleLock(empty))[0], 0);
    DisposeHandle(empty);
}

TEST(MemHandle, DisposeHandlesAtFreesEveryBlockFoundAndReportsTheRest)
{
    std::vector<MemHandle> blocks;
    std::vector<const void*> addresses;
    for (std::size_t size : {1, 40, 300, 0}) {
        blocks.push_back(NewHandle(size));
        addresses.push_back(MemHandleLock(blocks.back()));
    }
    const int notABlock = 0;
    addresses.insert(addresses.begin() + 2, &notABlock);

    DisposeHandlesAt(addresses);
    EXPECT_EQ(MemError(), kMemNilHandleErr);
    for (MemHandle block : blocks)
        EXPECT_FALSE(isLive(block));

    MemHandle last = NewHandle(8);
    const void* lastAddress = MemHandleLock(last);
    DisposeHandlesAt(std::span(&lastAddress, 1));
    EXPECT_EQ(MemError(), kMemNoErr);
    EXPECT_FALSE(isLive(last));
    DisposeHandlesAt({});
    EXPECT_EQ(MemError(), kMemNoErr);
}

static_assert(!std::is_copy_constructible_v<UniqueHandle> && !std::is_copy_assignable_v<UniqueHandle>);
static_assert(std::is_nothrow_move_constructible_v<UniqueHandle> && std::is_nothrow_move_assignable_v<UniqueHandle>);
static_assert(!std::is_copy_constructible_v<LockedHandle>);

TEST(UniqueHandle, OwnsOneBlockUntilItEndsOrHandsItOn)
{
    MemHandle raw = NewHandle(8);
    {
        UniqueHandle owner(raw);
        UniqueHandle moved(std::move(owner));
        EXPECT_FALSE(owner);
        EXPECT_EQ(moved.get(), raw);
        EXPECT_TRUE(isLive(raw));

        // Taking another block over disposes of the one held, exactly once.
        UniqueHandle other(NewHandle(4));
        const MemHandle otherRaw = other.get();
        other = std::move(moved);
        EXPECT_FALSE(isLive(otherRaw));
        EXPECT_EQ(other.get(), raw);
        UniqueHandle& same = other;
        other = std::move(same);
        EXPECT_TRUE(isLive(raw));
    }
    EXPECT_FALSE(isLive(raw));

    MemHandle handedOn = nullptr;
    {
        UniqueHandle owner(NewHandle(8));
        handedOn = owner.release();
        EXPECT_FALSE(owner);
    }
    EXPECT_TRUE(isLive(handedOn));
    UniqueHandle(handedOn).reset();
    EXPECT_FALSE(isLive(handedOn));
}

TEST(UniqueHandle, ReleasesItsBlockWhenAnExceptionLeavesTheScope)
{
    MemHandle raw = NewHandle(8);
    EXPECT_THROW(
        {
            UniqueHandle owner(raw);
            throw std::runtime_error("failure after the allocation");
        },
        std::runtime_error);
    EXPECT_FALSE(isLive(raw));
}

// How a block enters the guard, and whether the guard leaves by an exception.
struct LockCase {
    const char* name;
    bool lockedBefore;
    bool throws;
};

class LockedHandleTest : public ::testing::TestWithParam<LockCase> { };

TEST_P(LockedHandleTest, LeavesTheBlockAsItFoundItOnEveryPath)
{
    const LockCase& c = GetParam();
    Block block(8);
    if (c.lockedBefore)
        HLock(block.handle);
    const auto use = [&] {
        const LockedHandle locked(block.handle);
        ASSERT_NE(locked.data(), nullptr);
        EXPECT_TRUE(MemHandleIsLocked(block.handle));
        // A locked block cannot move, so growth past its room fails while the guard holds it.
        EXPECT_EQ(MemHandleResize(block.handle, 4096), kMemLockedErr);
        locked.as<char>()[0] = 'x';
        if (c.throws)
            throw std::runtime_error("failure while locked");
    };
    if (c.throws)
        EXPECT_THROW(use(), std::runtime_error);
    else
        use();
    EXPECT_EQ(MemHandleIsLocked(block.handle), c.lockedBefore);
    EXPECT_EQ(block.lock()[0], 'x');
}

INSTANTIATE_TEST_SUITE_P(Paths, LockedHandleTest,
    ::testing::Values(LockCase{"Unlocked", false, false}, LockCase{"UnlockedThrowing", false, true},
        LockCase{"AlreadyLocked", true, false}, LockCase{"AlreadyLockedThrowing", true, true}),
    [](const ::testing::TestParamInfo<LockCase>& testCase) { return std::string(testCase.param.name); });

TEST(LockedHandle, ANonBlockGivesNoBytesAndChangesNothing)
{
    MemHandle gone = NewHandle(4);
    DisposeHandle(gone);
    for (MemHandle handle : {gone, MemHandle(nullptr)}) {
        const LockedHandle locked(handle);
        EXPECT_FALSE(locked);
        EXPECT_FALSE(MemHandleIsLocked(handle));
    }
}

} // namespace
