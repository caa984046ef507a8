// Load and save of a record database file of 10,000 records with bodies of about 200 bytes, each beside its floor:
// the same number of bytes moved by one read or one write call. Loading maps the items in place, so it should
// stay within twice the read floor; a save writes a new file, flushes it and replaces the old one.

#include "BenchSupport.h"
#include "portable/CTessarinDatabase.h"
#include "support/DatabaseImageBuilder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kRecords = 10000;

struct BenchFolder {
    std::string folder;
    std::string database;
    std::string scratch;
    std::size_t size = 0;

    BenchFolder()
    {
        folder = bench::makeTemporaryFolder("tdb-bench");
        database = folder + "/" + kDBFileName;
        scratch = folder + "/floor.bin";

        dbimage::Image image;
        image.items.reserve(kRecords);
        for (int i = 0; i < kRecords; ++i) {
            // Realistic fields: a user, a password, an address, a date and a short note, about 200 bytes in all.
            image.items.push_back(dbimage::Record(static_cast<std::uint32_t>(i + 1),
                {"user" + std::to_string(i) + "@example.org", "Xk9!pQ2#vL7m" + std::to_string(i * 7919),
                    "https://accounts.example.org/login?site=" + std::to_string(i), "", "", "", "", "", "",
                    "2024-03-05 12:34:56 +0100",
                    "Recovery codes are kept in the safe; renew before the end of the year."}));
        }
        const dbimage::Bytes bytes = Build(image);
        size = bytes.size();
        dbimage::WriteFileBytes(database, bytes);
    }

    ~BenchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

BenchFolder& bench()
{
    static BenchFolder instance;
    return instance;
}

// Opening and loading; the object's teardown (which wipes the image before giving it back) is not timed here.
void BM_LoadDatabase(benchmark::State& state)
{
    for (auto _ : state) {
        auto db = std::make_unique<CTessarinDatabase>(bench().database);
        if (db->LoadDatabase(true) != kDBNoErr || db->GetRecordCount() != kRecords)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(db->GetRecordCount());
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bench().size));
}
BENCHMARK(BM_LoadDatabase)->Unit(benchmark::kMicrosecond);

// The whole life of a loaded, unchanged object: load, then destruction with its check for changes and the wipe.
void BM_LoadAndClose(benchmark::State& state)
{
    for (auto _ : state) {
        CTessarinDatabase db(bench().database);
        if (db.LoadDatabase(true) != kDBNoErr)
            state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bench().size));
}
BENCHMARK(BM_LoadAndClose)->Unit(benchmark::kMicrosecond);

void BM_ReadFloor(benchmark::State& state)
{
    const std::size_t size = bench().size;
    for (auto _ : state) {
        const int fd = open(bench().database.c_str(), O_RDONLY | O_CLOEXEC);
        std::unique_ptr<char[]> buffer(new char[size]);
        if (read(fd, buffer.get(), size) != static_cast<ssize_t>(size))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(buffer.get());
        close(fd);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_ReadFloor)->Unit(benchmark::kMicrosecond);

void BM_SaveDatabase(benchmark::State& state)
{
    CTessarinDatabase db(bench().database);
    if (db.LoadDatabase(true) != kDBNoErr) {
        state.SkipWithError("load failed");
        return;
    }
    for (auto _ : state) {
        db.SetSaveForSmartType(true);
        if (db.SaveDatabase() != kDBNoErr)
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bench().size));
}
BENCHMARK(BM_SaveDatabase)->Unit(benchmark::kMicrosecond);

void BM_SaveUnchanged(benchmark::State& state)
{
    CTessarinDatabase db(bench().database);
    if (db.LoadDatabase(true) != kDBNoErr) {
        state.SkipWithError("load failed");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(db.SaveDatabase());
}
BENCHMARK(BM_SaveUnchanged);

// One write of the same bytes into a fresh file; with `sync`, flushed to disk as the safe save does.
void writeFloor(benchmark::State& state, bool sync)
{
    const dbimage::Bytes bytes = dbimage::ReadFileBytes(bench().database);
    for (auto _ : state) {
        const int fd = open(bench().scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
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
BENCHMARK(BM_WriteFloor)->Unit(benchmark::kMicrosecond);

void BM_WriteFloorSynced(benchmark::State& state)
{
    writeFloor(state, true);
}
BENCHMARK(BM_WriteFloorSynced)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
