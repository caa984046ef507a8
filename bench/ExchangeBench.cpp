// Exporting a protected database of 10,000 and 40,000 records as a qRF 4.0 file (the backup) and as the
// comma-separated export, each beside its floor: every record body deciphered once, the bytes of the values written
// enciphered in one Blowfish pass (the comma-separated export writes plain values, so its floor has no cipher
// pass), and the output written with one write and flushed, as the export flushes its file. Every iteration times
// both and reports x_floor, the export's time over the floor's. The export should take at most 3 times its floor,
// and the larger database at most 4.5 times the smaller one's time per record.

#include "BenchDatabase.h"
#include "BenchSupport.h"

#include "exchange/CSVExport.h"
#include "exchange/QRFWriter.h"
#include "portable/CTessarinDatabase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

const std::string kPassword = "exchange bench password";

// A protected bench database, loaded and unlocked once per size.
struct LoadedDatabase {
    std::string folder;
    std::unique_ptr<CTessarinDatabase> database;
    std::size_t valueBytes = 0; // the bytes of every record's strings
    std::size_t outputBytes = 0; // what the export wrote last
};

LoadedDatabase& loaded(int records)
{
    static std::map<int, std::unique_ptr<LoadedDatabase>> cache;
    auto& entry = cache[records];
    if (!entry) {
        entry = std::make_unique<LoadedDatabase>();
        entry->folder = bench::makeTemporaryFolder("td-exchange-bench");
        const std::string path = entry->folder + "/records.tdb";
        bench::writeBenchDatabase(path, records, kPassword);
        entry->database = std::make_unique<CTessarinDatabase>(path);
        if (entry->database->LoadDatabase(false) != kDBNoErr
            || !entry->database->CheckPassword(kPassword.c_str(), true))
            std::exit(1);
        DBRecord* item = nullptr;
        for (std::uint16_t cursor = 0;
             entry->database->GetNextRecordInTypeAndCategory(&cursor, kAllCategories, kAllCategories, &item); ++cursor)
            entry->valueBytes += item->bodyLength;
    }
    return *entry;
}

// The floor of one export.
double floorOnce(const LoadedDatabase& db, bool encipherValues, std::vector<std::uint8_t>& scratch,
    std::vector<std::uint8_t>& output, const std::string& outputPath)
{
    const auto start = std::chrono::steady_clock::now();
    const CTessarinDatabase& database = *db.database;
    const BLOWFISH_CTX* key = database.GetBlowfishCntx();
    DBRecord* item = nullptr;
    for (std::uint16_t cursor = 0;
         database.GetNextRecordInTypeAndCategory(&cursor, kAllCategories, kAllCategories, &item); ++cursor) {
        const std::uint16_t length = item->bodyLength;
        std::memcpy(scratch.data(), DBRecordBody(item), length);
        Blowfish(key, scratch.data(), length, 0);
    }
    if (encipherValues) {
        for (std::size_t offset = 0; offset < db.valueBytes; offset += kBlowfishPieceSize) {
            const auto piece =
                static_cast<std::uint16_t>(std::min<std::size_t>(kBlowfishPieceSize, db.valueBytes - offset));
            Blowfish(key, output.data() + offset, piece, 1);
        }
    }
    const int fd = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool written =
        fd >= 0 && write(fd, output.data(), db.outputBytes) == static_cast<ssize_t>(db.outputBytes) && fsync(fd) == 0;
    if (fd >= 0)
        close(fd);
    benchmark::DoNotOptimize(written);
    return bench::secondsSince(start);
}

template <typename Export> void measure(benchmark::State& state, bool encipherValues, Export exportFile)
{
    LoadedDatabase& db = loaded(static_cast<int>(state.range(0)));
    const std::string path = db.folder + "/export.out";
    const std::string floorPath = db.folder + "/floor.out";
    std::vector<std::uint8_t> scratch(kDBMaxBodySize + 8);
    std::vector<std::uint8_t> output;
    double exporting = 0;
    double floor = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const OSErr status = exportFile(*db.database, path);
        const double took = bench::secondsSince(start);
        if (status != kDBNoErr)
            state.SkipWithError("export failed");
        state.SetIterationTime(took);
        exporting += took;

        db.outputBytes = std::filesystem::file_size(path);
        output.resize(std::max(db.outputBytes, db.valueBytes + kBlowfishPieceSize), 'x');
        floor += floorOnce(db, encipherValues, scratch, output, floorPath);
    }
    state.counters["floor_ms"] = benchmark::Counter(floor * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["x_floor"] = floor > 0 ? exporting / floor : 0;
    state.counters["records"] = static_cast<double>(state.range(0));
}

void BM_ExportQRFFileVersion4(benchmark::State& state)
{
    measure(state, true, [](const CTessarinDatabase& database, const std::string& path) {
        return ExportQRFFile(database, nullptr, true, path, kQRF4FileType);
    });
}
BENCHMARK(BM_ExportQRFFileVersion4)->Arg(10000)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ExportCSVFile(benchmark::State& state)
{
    measure(state, false, [](const CTessarinDatabase& database, const std::string& path) {
        return ExportCSVFile(database, nullptr, true, path);
    });
}
BENCHMARK(BM_ExportCSVFile)->Arg(10000)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
