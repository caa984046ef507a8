#include "portable/RandomSource.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cstring>
#include <utility>

bool SystemRandom(std::uint32_t& value)
{
    unsigned char bytes[sizeof value];
    const bool ok = RAND_bytes(bytes, sizeof bytes) == 1;
    if (ok)
        std::memcpy(&value, bytes, sizeof value);
    OPENSSL_cleanse(bytes, sizeof bytes);
    return ok;
}

RandomStream::RandomStream(RandomSource source)
    : m_source(std::move(source))
{
    m_failed = !m_source;
}

std::uint32_t RandomStream::next()
{
    std::uint32_t value = 0;
    if (m_failed)
        return 0;
    if (!m_source(value)) {
        m_failed = true;
        return 0;
    }
    return value;
}

std::uint16_t get_random(std::uint16_t n, RandomStream& random)
{
    const std::uint32_t value = random.next();
    if (n == 0)
        return 0;
    return static_cast<std::uint16_t>(value % n);
}
