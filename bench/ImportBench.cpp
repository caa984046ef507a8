// Importing a protected qRF 4.0 file of 10,000 and 40,000 records into an empty protected database, beside its floor:
// every enciphered value of the text decoded from hexadecimal and deciphered, and the deciphered bytes enciphered
// once more, as storing the records enciphers their bodies. The text is in memory before either starts, and each
// iteration imports into a fresh database loaded outside the timing. Every iteration times both and reports
// x_floor, the import's time over the floor's. The import should take at most 4 times its floor, and the larger file
// at most 4.5 times the smaller one's time per record (us_per_record).

#include "BenchDatabase.h"
#include "BenchSupport.h"

#include "exchange/Import.h"
#include "exchange/QRFWriter.h"
#include "exchange/TextTokenizer.h"
#include "portable/CTessarinDatabase.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string kPassword = "import bench password";

// The exported text of a protected bench database, and where its enciphered values lie.
struct ExportedText {
    std::string folder;
    std::string text;
    std::vector<std::string_view> hexValues;
    std::size_t valueBytes = 0; // deciphered
};

// Enciphered values are upper-case hexadecimal of whole 8-byte blocks; letters, icons and masks are not.
bool isEnciphered(std::string_view value)
{
    return !value.empty() && value.size() % 16 == 0 && std::all_of(value.begin(), value.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    });
}

ExportedText& exported(int records)
{
    static std::map<int, std::unique_ptr<ExportedText>> cache;
    auto& entry = cache[records];
    if (entry)
        return *entry;
    entry = std::make_unique<ExportedText>();
    entry->folder = bench::makeTemporaryFolder("td-import-bench");
    const std::string source = entry->folder + "/source.tdb";
    bench::writeBenchDatabase(source, records, kPassword);
    CTessarinDatabase database(source);
    if (database.LoadDatabase(false) != kDBNoErr || !database.CheckPassword(kPassword.c_str(), true))
        std::exit(1);
    const std::string path = entry->folder + "/records.qrf";
    if (ExportQRFFile(database, nullptr, true, path, kQRF4FileType) != kDBNoErr)
        std::exit(1);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    entry->text = bytes.str();

    // The values of every line after the header and password lines.
    const char* end = entry->text.data() + entry->text.size();
    const char* position = SkipLine(SkipLine(entry->text.data(), end), end);
    std::string value;
    while (!IsEndOfText(position, end)) {
        const char* start = SkipWhiteSp(position, end, false);
        position = GetNextField(start, end, value);
        if (isEnciphered(value)) {
            entry->hexValues.emplace_back(start, value.size());
            entry->valueBytes += value.size() / 2;
        }
    }
    return *entry;
}

// An empty protected database, loaded and unlocked.
std::unique_ptr<CTessarinDatabase> emptyDatabase(const std::string& folder)
{
    const std::string path = folder + "/target.tdb";
    dbimage::Image image;
    image.password = kPassword;
    if (!dbimage::WriteFileBytes(path, dbimage::Build(image)))
        std::exit(1);
    auto database = std::make_unique<CTessarinDatabase>(path);
    if (database->LoadDatabase(false) != kDBNoErr || !database->CheckPassword(kPassword.c_str(), true))
        std::exit(1);
    return database;
}

double floorOnce(const ExportedText& text, const BLOWFISH_CTX* key, std::vector<std::uint8_t>& store)
{
    const auto start = std::chrono::steady_clock::now();
    std::string bytes;
    std::size_t stored = 0;
    for (const std::string_view hex : text.hexValues) {
        ReadHexBytes(hex.data(), hex.data() + hex.size(), bytes);
        for (std::size_t offset = 0; offset < bytes.size(); offset += kBlowfishPieceSize) {
            const auto piece =
                static_cast<std::uint16_t>(std::min<std::size_t>(kBlowfishPieceSize, bytes.size() - offset));
            Blowfish(key, reinterpret_cast<std::uint8_t*>(bytes.data() + offset), piece, 0);
        }
        std::copy(bytes.begin(), bytes.end(), store.begin() + static_cast<std::ptrdiff_t>(stored));
        stored += bytes.size();
    }
    for (std::size_t offset = 0; offset < stored; offset += kBlowfishPieceSize) {
        const auto piece = static_cast<std::uint16_t>(std::min<std::size_t>(kBlowfishPieceSize, stored - offset));
        Blowfish(key, store.data() + offset, piece, 1);
    }
    benchmark::DoNotOptimize(store.data());
    return bench::secondsSince(start);
}

void BM_DoImportQRFVersion4(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    const ExportedText& text = exported(records);
    const std::optional<QString> password = QString::fromStdString(kPassword);
    std::vector<std::uint8_t> store(text.valueBytes + kBlowfishPieceSize);
    double importing = 0;
    double floor = 0;
    for (auto _ : state) {
        std::unique_ptr<CTessarinDatabase> database = emptyDatabase(text.folder);
        const auto start = std::chrono::steady_clock::now();
        const OSErr status = DoImport(*database, text.text.data(), text.text.data() + text.text.size(), kQRF4FileType,
            password, nullptr, nullptr);
        const double took = bench::secondsSince(start);
        if (status != kDBNoErr || database->GetRecordCount() < records)
            state.SkipWithError("the import failed");
        state.SetIterationTime(took);
        importing += took;
        floor += floorOnce(text, database->GetBlowfishCntx(), store);
    }
    state.counters["floor_ms"] = benchmark::Counter(floor * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["x_floor"] = floor > 0 ? importing / floor : 0;
    state.counters["us_per_record"] = benchmark::Counter(importing * 1e6 / records, benchmark::Counter::kAvgIterations);
    state.counters["records"] = records;
}
BENCHMARK(BM_DoImportQRFVersion4)->Arg(10000)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
