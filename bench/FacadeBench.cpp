// Opening and unlocking a password-protected database through the facade and reading every record as a
// dictionary (one after another, as the record list reads them), beside its floor: one read() of the file and every
// item body deciphered once with the same key, on one thread. Each iteration also closes the facade (freeing and wiping
// the lists and the file image) and runs the floor, so the ratio is taken side by side under the same load; what was
// freed is given back as the application gives back its start-up peak, so every opening meets the memory a person's
// first reading meets. Run with 10,000 and 40,000 records of ten 20-60 byte fields, on all cores and under
// `taskset -c 0,1`.
//
// Counters: the time column is opening alone; open_ms the same, floor_ms the floor, x_floor their ratio, close_ms
// the closing.

#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "FacadeBenchSupport.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "platform/FreedMemory.h"
#include "portable/Blowfish.h"
#include "portable/CTessarinDatabase.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

std::string benchFolder()
{
    static const std::string folder = bench::makeTemporaryFolder("facade-bench");
    return folder;
}

// A protected database file of `records` records.
struct BenchDatabase {
    std::string path;
    std::size_t size = 0;

    explicit BenchDatabase(int records)
    {
        path = benchFolder() + "/" + std::to_string(records) + ".tdb";
        bench::writeBenchDatabase(path, records, bench::kBenchPassword);
        size = std::filesystem::file_size(path);
    }
};

const BenchDatabase& database(int records)
{
    static std::map<int, std::unique_ptr<BenchDatabase>> made;
    auto& entry = made[records];
    if (!entry)
        entry = std::make_unique<BenchDatabase>(records);
    return *entry;
}

// The floor: one read of the file and every body deciphered once with the password's key. Answers how many items it
// walked.
int readAndDecipher(const BenchDatabase& file, bench::FloorBuffer& buffer)
{
    if (!bench::readFileOnce(file.path, buffer))
        return -1;
    BLOWFISH_CTX key;
    Blowfish_Init(
        &key, reinterpret_cast<const std::uint8_t*>(bench::kBenchPassword.data()), bench::kBenchPassword.size());
    int bodies = 0;
    for (std::size_t offset = kDBFirstItemOffset; offset + kDBItemHeaderSize <= file.size; ++bodies) {
        auto* item = reinterpret_cast<DBRecord*>(buffer.bytes.get() + offset);
        const std::uint16_t length = item->bodyLength;
        Blowfish(&key, DBRecordBody(item), length, 0);
        offset += kDBItemHeaderSize + length;
    }
    Blowfish_Clear(&key);
    benchmark::DoNotOptimize(buffer.bytes.get());
    return bodies;
}

// Opens, reads as told, closes and runs the floor once per iteration.
void openReadAndClose(benchmark::State& state, bench::UnlockedFacade::Read read)
{
    const int records = static_cast<int>(state.range(0));
    const BenchDatabase& file = database(records);
    bench::FloorBuffer buffer(file.size);
    double opening = 0;
    double closing = 0;
    double floor = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        bench::UnlockedFacade unlocked(file.path, records, read);
        const double opened = bench::secondsSince(start);
        if (!unlocked.complete)
            state.SkipWithError("unlock failed or records missing");
        state.SetIterationTime(opened);
        opening += opened;

        // Closing is the facade's: freeing and wiping its lists and the file image. The dictionaries read are the
        // caller's and go first, untimed.
        unlocked.dropItems();
        start = std::chrono::steady_clock::now();
        unlocked.close();
        closing += bench::secondsSince(start);
        // Given back as the application does after its start; the allocator's tidying up after the closing would
        // otherwise fall into the next opening.
        FreedMemory::giveBack();

        start = std::chrono::steady_clock::now();
        if (readAndDecipher(file, buffer) != records + bench::kBenchCategories + bench::kBenchTypes)
            state.SkipWithError("floor: items missing");
        floor += bench::secondsSince(start);
    }
    const auto perIteration = benchmark::Counter::kAvgIterations;
    state.counters["open_ms"] = benchmark::Counter(opening * 1e3, perIteration);
    state.counters["floor_ms"] = benchmark::Counter(floor * 1e3, perIteration);
    state.counters["close_ms"] = benchmark::Counter(closing * 1e3, perIteration);
    state.counters["x_floor"] = floor > 0 ? opening / floor : 0;
    state.SetItemsProcessed(state.iterations() * records);
}

void BM_FacadeOpenUnlockAndReadAll(benchmark::State& state)
{
    openReadAndClose(state, bench::UnlockedFacade::Read::EachDictionary);
}
BENCHMARK(BM_FacadeOpenUnlockAndReadAll)->Arg(10000)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond);

// For comparison: every dictionary read at once into one list (mItems), which the caller then holds.
void BM_FacadeOpenUnlockAndReadAllAtOnce(benchmark::State& state)
{
    openReadAndClose(state, bench::UnlockedFacade::Read::AllDictionaries);
}
BENCHMARK(BM_FacadeOpenUnlockAndReadAllAtOnce)->Arg(10000)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runFacadeBenchmarks(argc, argv, benchFolder());
}
