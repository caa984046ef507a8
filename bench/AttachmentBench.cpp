// Enciphering and deciphering an attachment of 1,048,575 bytes (the largest file the callers attach), each beside its
// floor: one pass of the Blowfish block routine over the same buffer, zero-filled to whole blocks. Every iteration
// times both and reports x_floor, the operation's time over the floor's. The buffer is refilled outside the timing.

#include "BenchSupport.h"
#include "portable/CTSNFileEncrypter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kLargestAttachment = 1048575;
const std::string kPassKey = "aB3dE5gH7jK9mN1pQ2sT";

std::vector<std::uint8_t> plainFile()
{
    std::vector<std::uint8_t> bytes(kLargestAttachment);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
    return bytes;
}

// One pass of the block routine over the whole buffer, in the pieces its 16-bit length allows.
void blowfishPass(const BLOWFISH_CTX& key, std::vector<std::uint8_t>& buffer, bool encipher)
{
    for (std::size_t offset = 0; offset < buffer.size(); offset += kBlowfishPieceSize) {
        const auto piece =
            static_cast<std::uint16_t>(std::min<std::size_t>(kBlowfishPieceSize, buffer.size() - offset));
        Blowfish(&key, buffer.data() + offset, piece, encipher ? 1 : 0);
    }
}

void measure(benchmark::State& state, bool encipher)
{
    const std::vector<std::uint8_t> plain = plainFile();
    std::vector<std::uint8_t> input = plain;
    if (!encipher)
        CTSNFileEncrypter(kPassKey).EncryptData(input);
    BLOWFISH_CTX key;
    Blowfish_Init(&key, reinterpret_cast<const std::uint8_t*>(kPassKey.data()), kPassKey.size());

    std::vector<std::uint8_t> buffer;
    std::vector<std::uint8_t> floorBuffer;
    buffer.reserve(kLargestAttachment + 8);
    floorBuffer.reserve(kLargestAttachment + 8);
    double operation = 0;
    double floor = 0;
    for (auto _ : state) {
        buffer.assign(input.begin(), input.end());
        floorBuffer.assign(input.begin(), input.end());
        floorBuffer.resize((floorBuffer.size() + 7) / 8 * 8, 0);

        auto start = std::chrono::steady_clock::now();
        {
            const CTSNFileEncrypter encrypter(kPassKey);
            if (encipher)
                encrypter.EncryptData(buffer);
            else
                encrypter.DecryptData(buffer);
        }
        benchmark::DoNotOptimize(buffer.data());
        const double took = bench::secondsSince(start);
        state.SetIterationTime(took);
        operation += took;

        start = std::chrono::steady_clock::now();
        blowfishPass(key, floorBuffer, encipher);
        benchmark::DoNotOptimize(floorBuffer.data());
        floor += bench::secondsSince(start);
    }
    if (!encipher && !std::equal(plain.begin(), plain.end(), buffer.begin()))
        state.SkipWithError("deciphered bytes differ");
    Blowfish_Clear(&key);
    state.counters["floor_ms"] = benchmark::Counter(floor * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["x_floor"] = floor > 0 ? operation / floor : 0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLargestAttachment));
}

void BM_EncryptData(benchmark::State& state)
{
    measure(state, true);
}
BENCHMARK(BM_EncryptData)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_DecryptData(benchmark::State& state)
{
    measure(state, false);
}
BENCHMARK(BM_DecryptData)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
