#pragma once

// The process-wide MT19937 stream. It is reproducible and predictable, so it serves only non-secret uses
// (machine ids, record numbers, Palm ids, tips); secrets come from the operating system's CSPRNG instead.
// The state is shared by every thread and guarded by a lock.
//
// The stream is seeded once, on first use, from the system's random source, so no two runs draw the same
// numbers; nothing in the program reseeds it.

#include <cstddef>
#include <cstdint>

// Reseeds the shared generator with an explicit seed, for a reproducible stream (tests).
void RandomNumberInit(std::uint32_t seed);

// The next 32-bit number of the shared generator.
std::uint32_t RandomNumber();
// The next `count` numbers, as that many calls of RandomNumber would answer them, under one hold of the lock.
void RandomNumbers(std::uint32_t* numbers, std::size_t count);
