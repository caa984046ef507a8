#include "portable/RandomNumber.h"

#include <mutex>
#include <random>

namespace {

struct SharedGenerator {
    std::mutex lock;
    std::mt19937 engine; // default-constructed with the reference seed 5489
};

SharedGenerator& sharedGenerator()
{
    static SharedGenerator generator;
    return generator;
}

} // namespace

void RandomNumberInit(std::uint32_t seed)
{
    auto& generator = sharedGenerator();
    std::lock_guard guard(generator.lock);
    generator.engine.seed(seed);
}

std::uint32_t RandomNumber()
{
    auto& generator = sharedGenerator();
    std::lock_guard guard(generator.lock);
    return static_cast<std::uint32_t>(generator.engine());
}
