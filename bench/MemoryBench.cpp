// The memory the facade takes for a protected database of 10,000 and 40,000 records of ten 20-60 byte fields, from
// before opening to the unlocked database with every record listed; then, apart, what reading every record as a
// dictionary adds for the caller who holds them. Every allocation of the process is counted
// (CountingAllocator.cpp), which slows allocation down: the times here are not the opening's, FacadeBench's are.
//
// Counters, per record: held_B (bytes the facade still holds after the unlock, the file image included), peak_B (the
// most held on the way), alloc_B and allocs (bytes and blocks handed out on the way, freed or not), disk_B (the
// file's size), dicts_B (what the caller then holds after reading every record as a dictionary); and for the whole
// database: peak_MiB.

#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "CountingAllocator.h"
#include "FacadeBenchSupport.h"
#include "platform/FreedMemory.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

std::string benchFolder()
{
    static const std::string folder = bench::makeTemporaryFolder("memory-bench");
    return folder;
}

void BM_FacadeMemoryAfterUnlock(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    const std::string file = benchFolder() + "/" + std::to_string(records) + ".tdb";
    bench::writeBenchDatabase(file, records, bench::kBenchPassword);
    double held = 0;
    double peak = 0;
    double allocated = 0;
    double allocations = 0;
    double dictionaryBytes = 0;
    for (auto _ : state) {
        FreedMemory::giveBack();
        bench::resetHeapPeak();
        const bench::HeapFigures before = bench::heapFigures();

        bench::UnlockedFacade unlocked(file, records, bench::UnlockedFacade::Read::Nothing);
        if (!unlocked.complete)
            state.SkipWithError("unlock failed or records missing");

        const bench::HeapFigures after = bench::heapFigures();
        held += double(after.inUse - before.inUse);
        peak += double(after.peak - before.inUse);
        allocated += double(after.allocated - before.allocated);
        allocations += double(after.allocations - before.allocations);

        const QVariantList dictionaries = unlocked.facade->mItems();
        if (dictionaries.size() != records)
            state.SkipWithError("records missing");
        dictionaryBytes += double(bench::heapFigures().inUse - after.inUse);
        unlocked.close();
    }
    const double runs = double(state.iterations());
    const double perRecord = runs * records;
    constexpr double kMiB = 1024.0 * 1024.0;
    state.counters["held_B"] = held / perRecord;
    state.counters["peak_B"] = peak / perRecord;
    state.counters["alloc_B"] = allocated / perRecord;
    state.counters["allocs"] = allocations / perRecord;
    state.counters["dicts_B"] = dictionaryBytes / perRecord;
    state.counters["disk_B"] = double(std::filesystem::file_size(file)) / records;
    state.counters["peak_MiB"] = peak / runs / kMiB;
}
BENCHMARK(BM_FacadeMemoryAfterUnlock)->Arg(10000)->Arg(40000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runFacadeBenchmarks(argc, argv, benchFolder());
}
