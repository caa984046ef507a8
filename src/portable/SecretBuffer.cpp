#include "portable/SecretBuffer.h"

#include <openssl/crypto.h>

#include <cstring>

SecretBuffer::~SecretBuffer()
{
    wipe();
}

std::uint8_t* SecretBuffer::assign(const void* bytes, std::size_t size)
{
    wipe();
    if (size > m_capacity) {
        // The old room holds nothing any more, so it can go as it is; the new one starts zeroed.
        m_room = std::make_unique<std::uint8_t[]>(size);
        m_capacity = size;
    }
    if (size)
        std::memcpy(m_room.get(), bytes, size);
    m_size = size;
    return m_room.get();
}

void SecretBuffer::wipe()
{
    if (m_size)
        OPENSSL_cleanse(m_room.get(), m_size);
    m_size = 0;
}
