#pragma once

#include "facade/TessarinDataBaseWrapper.h"
#include "lock/GeneratedCandidates.h"
#include "portable/RandomSource.h"

#include <cstdint>
#include <memory>
#include <random>

// The facade's password generator on a reproducible stream: two makers of one seed give the same passwords.
inline PasswordMaker seededPasswordMaker(std::uint32_t seed)
{
    auto engine = std::make_shared<std::mt19937>(seed);
    auto stream = std::make_shared<RandomStream>([engine](std::uint32_t& value) {
        value = static_cast<std::uint32_t>((*engine)());
        return true;
    });
    return [stream](unsigned flags, int length) {
        return TessarinDataBaseWrapper::generatePasswordWith(flags, length, *stream);
    };
}
