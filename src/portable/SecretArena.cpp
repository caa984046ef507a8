#include "portable/SecretArena.h"

#include <openssl/crypto.h>

#include "portable/LargeBlock.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kAlignment = alignof(std::max_align_t);

std::size_t aligned(std::size_t size)
{
    return (size + kAlignment - 1) / kAlignment * kAlignment;
}

} // namespace

SecretArena::~SecretArena()
{
    clear();
}

SecretArena::SecretArena(SecretArena&& other) noexcept
    : m_chunks(std::move(other.m_chunks))
    , m_inUse(other.m_inUse)
{
    other.m_chunks.clear();
    other.m_inUse = 0;
}

SecretArena& SecretArena::operator=(SecretArena&& other) noexcept
{
    if (this != &other) {
        clear();
        m_chunks = std::move(other.m_chunks);
        m_inUse = other.m_inUse;
        other.m_chunks.clear();
        other.m_inUse = 0;
    }
    return *this;
}

bool SecretArena::addChunk(std::size_t size) noexcept
{
    // Grown by the number of chunks, not by the last one's size, so that one reserved for a known amount is not
    // followed by another as large when the amount was a little more.
    const std::size_t doublings = std::min<std::size_t>(m_chunks.size(), 16);
    const std::size_t grown = std::min(kChunkSize << doublings, std::max(kLargestChunkSize, kChunkSize));
    Chunk chunk;
    chunk.size = std::max(size, grown);
    // Both kinds start zeroed, so an unused tail never shows earlier memory.
    if (chunk.size >= LargeBlock::kMinimumSize) {
        chunk.bytes = static_cast<std::uint8_t*>(LargeBlock::allocate(chunk.size, &chunk.size));
        chunk.large = true;
    } else {
        chunk.bytes = static_cast<std::uint8_t*>(std::calloc(chunk.size, 1));
    }
    if (!chunk.bytes)
        return false;
    try {
        m_chunks.push_back(chunk);
    } catch (const std::bad_alloc&) {
        release(chunk);
        return false;
    }
    return true;
}

void SecretArena::release(Chunk& chunk) noexcept
{
    // What was never handed out was never written: once the used part is wiped, the chunk holds only zeros.
    if (chunk.used)
        OPENSSL_cleanse(chunk.bytes, chunk.used);
    if (chunk.large)
        LargeBlock::release(chunk.bytes, chunk.size);
    else
        std::free(chunk.bytes);
    chunk.bytes = nullptr;
}

bool SecretArena::reserve(std::size_t size) noexcept
{
    const std::size_t wanted = aligned(size);
    if (!m_chunks.empty() && m_chunks.back().size - m_chunks.back().used >= wanted)
        return true;
    return addChunk(wanted);
}

std::size_t SecretArena::roomFor(std::size_t size) noexcept
{
    return aligned(std::max<std::size_t>(size, 1));
}

std::uint8_t* SecretArena::allocate(std::size_t size) noexcept
{
    const std::size_t wanted = roomFor(size);
    if ((m_chunks.empty() || m_chunks.back().size - m_chunks.back().used < wanted) && !addChunk(wanted))
        return nullptr;
    Chunk& chunk = m_chunks.back();
    std::uint8_t* block = chunk.bytes + chunk.used;
    chunk.used += wanted;
    m_inUse += wanted;
    return block;
}

void SecretArena::adopt(SecretArena&& other)
{
    if (&other == this)
        return;
    // The other arena's chunks go before this one's last, so that this arena keeps filling its own open chunk.
    const auto insertAt = m_chunks.empty() ? m_chunks.end() : m_chunks.end() - 1;
    m_chunks.insert(
        insertAt, std::make_move_iterator(other.m_chunks.begin()), std::make_move_iterator(other.m_chunks.end()));
    m_inUse += other.m_inUse;
    other.m_chunks.clear();
    other.m_inUse = 0;
}

void SecretArena::clear() noexcept
{
    // Only the part of each chunk that was handed out can hold anything.
    for (Chunk& chunk : m_chunks)
        release(chunk);
    m_chunks.clear();
    m_inUse = 0;
}

void SecretArena::wipeBlock(void* block, std::size_t size) noexcept
{
    if (block && size)
        OPENSSL_cleanse(block, size);
}
