#include "portable/SecretArena.h"

#include <openssl/crypto.h>

#include <algorithm>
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

std::uint8_t* SecretArena::allocate(std::size_t size) noexcept
{
    const std::size_t wanted = aligned(std::max<std::size_t>(size, 1));
    if (m_chunks.empty() || m_chunks.back().size - m_chunks.back().used < wanted) {
        try {
            Chunk chunk;
            chunk.size = std::max(kChunkSize, wanted);
            // Value-initialised: the room starts zeroed, so an unused tail never shows earlier memory.
            chunk.bytes.reset(new (std::nothrow) std::uint8_t[chunk.size]());
            if (!chunk.bytes)
                return nullptr;
            m_chunks.push_back(std::move(chunk));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    Chunk& chunk = m_chunks.back();
    std::uint8_t* block = chunk.bytes.get() + chunk.used;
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
    m_chunks.insert(insertAt, std::make_move_iterator(other.m_chunks.begin()),
        std::make_move_iterator(other.m_chunks.end()));
    m_inUse += other.m_inUse;
    other.m_chunks.clear();
    other.m_inUse = 0;
}

void SecretArena::clear() noexcept
{
    // Only the part of each chunk that was handed out can hold anything.
    for (Chunk& chunk : m_chunks) {
        if (chunk.used)
            OPENSSL_cleanse(chunk.bytes.get(), chunk.used);
    }
    m_chunks.clear();
    m_inUse = 0;
}

void SecretArena::wipeBlock(void* block, std::size_t size) noexcept
{
    if (block && size)
        OPENSSL_cleanse(block, size);
}
