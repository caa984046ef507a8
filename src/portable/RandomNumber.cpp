#include "portable/RandomNumber.h"

#include <array>
#include <cerrno>
#include <mutex>
#include <random>

#include <sys/random.h>

namespace {

// Words of system randomness behind the first seed: the whole state is then out of reach of a guess, unlike a
// single 32-bit seed.
constexpr std::size_t kSeedWords = 8;

std::array<std::uint32_t, kSeedWords> systemSeedWords()
{
    std::array<std::uint32_t, kSeedWords> words{};
    auto* bytes = reinterpret_cast<unsigned char*>(words.data());
    std::size_t filled = 0;
    while (filled < sizeof words) {
        const ssize_t got = ::getrandom(bytes + filled, sizeof words - filled, 0);
        if (got > 0)
            filled += static_cast<std::size_t>(got);
        else if (got < 0 && errno != EINTR)
            break;
    }
    if (filled < sizeof words) {
        // Without getrandom the library's device still reads the system's source.
        std::random_device device;
        for (auto& word : words)
            word = device();
    }
    return words;
}

struct SharedGenerator {
    SharedGenerator()
    {
        const auto words = systemSeedWords();
        std::seed_seq seed(words.begin(), words.end());
        engine.seed(seed);
    }

    std::mutex lock;
    std::mt19937 engine;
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
    std::uint32_t number = 0;
    RandomNumbers(&number, 1);
    return number;
}

void RandomNumbers(std::uint32_t* numbers, std::size_t count)
{
    auto& generator = sharedGenerator();
    std::lock_guard guard(generator.lock);
    for (std::size_t i = 0; i < count; ++i)
        numbers[i] = static_cast<std::uint32_t>(generator.engine());
}
