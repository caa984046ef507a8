#pragma once

// Where generated passwords and pass keys take their randomness from. They are secrets, so the default is the
// operating system's CSPRNG; tests hand in a seeded source to get reproducible words.

#include <cstdint>
#include <functional>

// Delivers the next 32 random bits; answers false when it cannot (and then the caller must give up rather than
// carry on with predictable values).
using RandomSource = std::function<bool(std::uint32_t& value)>;

// The operating system's CSPRNG through OpenSSL's RAND_bytes. Safe from any thread.
bool SystemRandom(std::uint32_t& value);

// A source with a sticky failure: once the source has failed, every further value is 0 and failed() stays true,
// so loops that draw many values can check once per round and stop.
class RandomStream {
public:
    explicit RandomStream(RandomSource source = SystemRandom);

    std::uint32_t next();
    bool failed() const { return m_failed; }

private:
    RandomSource m_source;
    bool m_failed = false;
};

// The next value of the stream modulo n (0 for n = 0 or once the stream has failed).
std::uint16_t get_random(std::uint16_t n, RandomStream& random);
