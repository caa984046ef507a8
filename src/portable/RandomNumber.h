#pragma once

// The process-wide MT19937 stream. It is reproducible and predictable, so it serves only non-secret uses
// (machine ids, record numbers, Palm ids, tips); secrets come from the operating system's CSPRNG instead.
// The state is shared by every thread and guarded by a lock.

#include <cstdint>

// Reseeds the shared generator. Until the first call it runs from MT19937's reference seed 5489.
void RandomNumberInit(std::uint32_t seed);

// The next 32-bit number of the shared generator.
std::uint32_t RandomNumber();
