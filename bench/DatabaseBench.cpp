// Load and save of a record database file of 10,000 and 40,000 records of ten 20-60 byte fields, each beside its
// floor: the same number of bytes moved by one read or one write call. BM_LoadDatabase runs the read floor in each
// iteration beside the load and reports x_read, the load's time over the floor's; a save writes a new file, flushes
// it and replaces the old one.

#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "portable/CTessarinDatabase.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::string benchFolder()
{
    static const std::string folder = bench::makeTemporaryFolder("tdb-bench");
    return folder;
}

struct BenchFile {
    int records;
    int items; // the records, categories and types
    std::string database;
    std::string scratch;
    std::size_t size = 0;

    explicit BenchFile(int recordCount)
        : records(recordCount)
        , items(recordCount + bench::kBenchCategories + bench::kBenchTypes)
    {
        database = benchFolder() + "/" + std::to_string(records) + ".tdb";
        scratch = benchFolder() + "/floor.bin";
        bench::writeBenchDatabase(database, records);
        size = std::filesystem::file_size(database);
    }
};

const BenchFile& bench(const benchmark::State& state)
{
    static std::map<int, std::unique_ptr<BenchFile>> made;
    auto& entry = made[static_cast<int>(state.range(0))];
    if (!entry)
        entry = std::make_unique<BenchFile>(static_cast<int>(state.range(0)));
    return *entry;
}

// Opening and loading; the object's teardown (which wipes the image before giving it back) is not timed here. Each
// iteration also times one read of the file into a buffer already in memory.
void BM_LoadDatabase(benchmark::State& state)
{
    const BenchFile& file = bench(state);
    bench::FloorBuffer buffer(file.size);
    double loading = 0;
    double floor = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto db = std::make_unique<CTessarinDatabase>(file.database);
        if (db->LoadDatabase(true) != kDBNoErr || db->GetRecordCount() != file.items)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(db->GetRecordCount());
        const double loaded = bench::secondsSince(start);
        state.SetIterationTime(loaded);
        loading += loaded;
        db.reset();

        start = std::chrono::steady_clock::now();
        if (!bench::readFileOnce(file.database, buffer))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(buffer.bytes.get());
        floor += bench::secondsSince(start);
    }
    state.counters["read_ms"] = benchmark::Counter(floor * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["x_read"] = floor > 0 ? loading / floor : 0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size));
}
BENCHMARK(BM_LoadDatabase)->Arg(10000)->Arg(40000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The whole life of a loaded, unchanged object: load, then destruction with its check for changes and the wipe.
void BM_LoadAndClose(benchmark::State& state)
{
    const BenchFile& file = bench(state);
    for (auto _ : state) {
        CTessarinDatabase db(file.database);
        if (db.LoadDatabase(true) != kDBNoErr)
            state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size));
}
BENCHMARK(BM_LoadAndClose)->Arg(10000)->Arg(40000)->Unit(benchmark::kMicrosecond);

// One read of the file into a buffer already in memory.
void BM_ReadFloor(benchmark::State& state)
{
    const BenchFile& file = bench(state);
    bench::FloorBuffer buffer(file.size);
    for (auto _ : state) {
        if (!bench::readFileOnce(file.database, buffer))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(buffer.bytes.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size));
}
BENCHMARK(BM_ReadFloor)->Arg(10000)->Arg(40000)->Unit(benchmark::kMicrosecond);

void BM_SaveDatabase(benchmark::State& state)
{
    const BenchFile& file = bench(state);
    CTessarinDatabase db(file.database);
    if (db.LoadDatabase(true) != kDBNoErr) {
        state.SkipWithError("load failed");
        return;
    }
    for (auto _ : state) {
        db.SetSaveForSmartType(true);
        if (db.SaveDatabase() != kDBNoErr)
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size));
}
BENCHMARK(BM_SaveDatabase)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SaveUnchanged(benchmark::State& state)
{
    CTessarinDatabase db(bench(state).database);
    if (db.LoadDatabase(true) != kDBNoErr) {
        state.SkipWithError("load failed");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(db.SaveDatabase());
}
BENCHMARK(BM_SaveUnchanged)->Arg(10000);

// One write of the same bytes into a fresh file; with `sync`, flushed to disk as the safe save does.
void writeFloor(benchmark::State& state, bool sync)
{
    const dbimage::Bytes bytes = dbimage::ReadFileBytes(bench(state).database);
    for (auto _ : state) {
        const int fd = open(bench(state).scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            state.SkipWithError("write failed");
        if (sync)
            fsync(fd);
        close(fd);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_WriteFloor(benchmark::State& state)
{
    writeFloor(state, false);
}
BENCHMARK(BM_WriteFloor)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_WriteFloorSynced(benchmark::State& state)
{
    writeFloor(state, true);
}
BENCHMARK(BM_WriteFloorSynced)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(benchFolder(), ignored);
    return 0;
}
