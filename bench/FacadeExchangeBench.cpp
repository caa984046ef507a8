// The facade's exchange operations on a protected installation of 10,000 and 40,000 records, each beside its floor.
//
// importQRFFile of a protected qRF 4.0 file into an empty database (the import, the attachment copies, reading the
// lists again and the save), and restoreQRFFile of a backup of that size over an empty database (the password test,
// building the new database beside the old one, the import, its save and the swap with the lists read again), both
// beside the floor of reading the file with one read(), deciphering every enciphered value in it and one save of a
// database of that many records. Each should take at most 4 times its floor.
//
// doBackup of a database of that size (the numbered backup folder and this week's copy of it) beside the floor of
// writing the bytes it makes (the qRF file and its attachment files) once, with one write and a flush. It should take
// at most 3 times its floor.
//
// Every iteration times the operation and its floor and reports x_floor, the operation's time over the floor's, and
// us_per_record: the larger database should take at most 4.5 times the smaller one's time per record.

#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "FacadeBenchSupport.h"

#include "exchange/FacadeExchange.h"
#include "exchange/Import.h"
#include "exchange/QRFWriter.h"
#include "exchange/TextTokenizer.h"
#include "model/TKUserDefaults.h"
#include "portable/CTessarinDatabase.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The size of each attachment file beside the exchanged file (one record in 50 has one).
constexpr int kAttachmentBytes = 4096;

std::string benchFolder()
{
    static const std::string folder = bench::makeTemporaryFolder("td-facade-exchange-bench");
    return folder;
}

void fail(const char* what)
{
    std::fprintf(stderr, "facade exchange bench: %s\n", what);
    std::exit(1);
}

// Enciphered values are upper-case hexadecimal of whole 8-byte blocks; letters, icons and masks are not.
bool isEnciphered(std::string_view value)
{
    return !value.empty() && value.size() % 16 == 0 && std::all_of(value.begin(), value.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    });
}

// The installation every benchmark works on: the preference store and the facade on the bench's home, the current
// user's database protected with the bench password, and a copy of it as it was made, empty.
struct Installation {
    std::unique_ptr<TKUserDefaults> store;
    std::unique_ptr<TessarinDataBaseWrapper> facade;
    QString database;
    QString pristine;

    Installation()
    {
        TKUserDefaults::StartupProbes probes;
        probes.isOnRemovableVolume = [](const QString&) { return false; };
        store = std::make_unique<TKUserDefaults>(probes);
        TKUserDefaults::setStandardUserDefaultsForTesting(store.get());
        facade = std::make_unique<TessarinDataBaseWrapper>();
        TessarinDataBaseWrapper::setSharedTessarinDataBaseWrapperForTesting(facade.get());
        facade->init();
        if (facade->storePassword(QString::fromStdString(bench::kBenchPassword)) != FacadeResult::Success)
            fail("the password could not be set");
        FacadeResult code = FacadeResult::Success;
        database = facade->databaseFilePathForUser(facade->getCurrentUser(), &code);
        if (database.isEmpty() || facade->saveToDataBase() != FacadeResult::Success)
            fail("the installation could not be made");
        pristine = QString::fromStdString(benchFolder()) + QStringLiteral("/pristine.tdb");
        if (!QFile::copy(database, pristine))
            fail("the empty database could not be kept");
    }

    // Puts the empty database and an empty attachment folder back in place, through the facade's own door.
    void empty()
    {
        const QString staged = QString::fromStdString(benchFolder()) + QStringLiteral("/staged");
        QDir(staged).removeRecursively();
        QDir().mkpath(staged + QStringLiteral("/Files"));
        if (!QFile::copy(pristine, staged + QStringLiteral("/db.tdb"))
            || facade->swapInPreparedDatabase(staged + QStringLiteral("/db.tdb"), staged + QStringLiteral("/Files"))
                != FacadeResult::Success
            || !facade->mItems().isEmpty())
            fail("the empty database could not be put back");
        QDir(staged).removeRecursively();
    }

    void close()
    {
        TessarinDataBaseWrapper::setSharedTessarinDataBaseWrapperForTesting(nullptr);
        facade.reset();
        TKUserDefaults::setStandardUserDefaultsForTesting(nullptr);
        store.reset();
    }
};

Installation& installation()
{
    static Installation* made = new Installation;
    return *made;
}

// A protected qRF 4.0 file of `records` records with its attachment files in "Files" beside it, as a backup leaves
// it, and what the floor needs of it: where its enciphered values lie, and a database file of that many records.
struct ExchangeFile {
    std::string folder;
    std::string path;
    std::size_t size = 0;
    std::vector<std::pair<std::size_t, std::size_t>> hexValues; // offset and length in the file
    std::unique_ptr<CTessarinDatabase> saved; // a loaded database of that many records, saved by the floor
};

ExchangeFile& exchangeFile(int records)
{
    static std::map<int, std::unique_ptr<ExchangeFile>> cache;
    auto& entry = cache[records];
    if (entry)
        return *entry;
    entry = std::make_unique<ExchangeFile>();
    entry->folder = benchFolder() + "/file-" + std::to_string(records);
    fs::create_directories(entry->folder + "/Files");
    const std::string source = entry->folder + "/source.tdb";
    bench::writeBenchDatabase(source, records, bench::kBenchPassword);
    entry->saved = std::make_unique<CTessarinDatabase>(source);
    if (entry->saved->LoadDatabase(false) != kDBNoErr
        || !entry->saved->CheckPassword(bench::kBenchPassword.c_str(), true))
        fail("the source database did not open");
    entry->path = entry->folder + "/records.qrf";
    if (ExportQRFFile(*entry->saved, nullptr, true, entry->path, kQRF4FileType) != kDBNoErr)
        fail("the qRF file could not be written");
    entry->size = fs::file_size(entry->path);

    // The attachment files beside it, under the ids the file gives them: found by importing it once.
    {
        const std::string scratch = entry->folder + "/scratch.tdb";
        dbimage::Image image;
        image.password = bench::kBenchPassword;
        if (!dbimage::WriteFileBytes(scratch, dbimage::Build(image)))
            fail("the scratch database could not be written");
        CTessarinDatabase database(scratch);
        AttachmentMap map;
        if (database.LoadDatabase(false) != kDBNoErr || !database.CheckPassword(bench::kBenchPassword.c_str(), true)
            || ImportFile(database, QString::fromStdString(entry->path), kQRF4FileType,
                   QString::fromStdString(bench::kBenchPassword), &map, nullptr)
                != kDBNoErr
            || map.empty())
            fail("the file's attachments could not be found");
        const QByteArray attachment(kAttachmentBytes, 'a');
        for (const auto& [oldID, newID] : map) {
            QFile file(QString::fromStdString(entry->folder + "/Files/" + oldID + ".tfa"));
            if (!file.open(QIODevice::WriteOnly) || file.write(attachment) != attachment.size())
                fail("an attachment file could not be written");
        }
        fs::remove(scratch);
    }

    bench::FloorBuffer buffer(entry->size);
    if (!bench::readFileOnce(entry->path, buffer))
        fail("the qRF file could not be read");
    const char* begin = reinterpret_cast<const char*>(buffer.bytes.get());
    const char* end = begin + entry->size;
    const char* position = SkipLine(SkipLine(begin, end), end);
    std::string value;
    while (!IsEndOfText(position, end)) {
        const char* start = SkipWhiteSp(position, end, false);
        position = GetNextField(start, end, value);
        if (isEnciphered(value))
            entry->hexValues.emplace_back(std::size_t(start - begin), value.size());
    }
    return *entry;
}

// One read of the file, every enciphered value decoded and deciphered, and one save of a database of that size.
double importFloorOnce(ExchangeFile& file, bench::FloorBuffer& buffer)
{
    const auto start = std::chrono::steady_clock::now();
    if (!bench::readFileOnce(file.path, buffer))
        fail("the floor could not read the file");
    const BLOWFISH_CTX* key = file.saved->GetBlowfishCntx();
    const char* text = reinterpret_cast<const char*>(buffer.bytes.get());
    std::string bytes;
    for (const auto& [offset, length] : file.hexValues) {
        ReadHexBytes(text + offset, text + offset + length, bytes);
        for (std::size_t piece = 0; piece < bytes.size(); piece += kBlowfishPieceSize) {
            const auto size =
                static_cast<std::uint16_t>(std::min<std::size_t>(kBlowfishPieceSize, bytes.size() - piece));
            Blowfish(key, reinterpret_cast<std::uint8_t*>(bytes.data() + piece), size, 0);
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    file.saved->SetSaveForSmartType(true);
    if (file.saved->SaveDatabase() != kDBNoErr)
        fail("the floor could not save");
    return bench::secondsSince(start);
}

void report(benchmark::State& state, double operation, double floor, int records)
{
    state.counters["floor_ms"] = benchmark::Counter(floor * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["x_floor"] = floor > 0 ? operation / floor : 0;
    state.counters["us_per_record"] = benchmark::Counter(operation * 1e6 / records, benchmark::Counter::kAvgIterations);
    state.counters["records"] = records;
}

template <typename Operation> void measureAgainstImportFloor(benchmark::State& state, Operation operation)
{
    const int records = static_cast<int>(state.range(0));
    ExchangeFile& file = exchangeFile(records);
    Installation& home = installation();
    bench::FloorBuffer buffer(file.size);
    double took = 0;
    double floor = 0;
    for (auto _ : state) {
        home.empty();
        const auto start = std::chrono::steady_clock::now();
        const int result = operation(FacadeExchange(*home.facade), QString::fromStdString(file.path));
        const double once = bench::secondsSince(start);
        if (result != FacadeExchange::kSuccess || home.facade->mItems().size() != records)
            state.SkipWithError("the operation failed");
        state.SetIterationTime(once);
        took += once;
        floor += importFloorOnce(file, buffer);
    }
    report(state, took, floor, records);
}

void BM_ImportQRFFile(benchmark::State& state)
{
    measureAgainstImportFloor(state, [](FacadeExchange exchange, const QString& path) {
        return exchange.importQRFFile(path, QString::fromStdString(bench::kBenchPassword), nullptr);
    });
}
BENCHMARK(BM_ImportQRFFile)->Arg(10000)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RestoreQRFFile(benchmark::State& state)
{
    measureAgainstImportFloor(state, [](FacadeExchange exchange, const QString& path) {
        return exchange.restoreQRFFile(path, QString::fromStdString(bench::kBenchPassword));
    });
}
BENCHMARK(BM_RestoreQRFFile)->Arg(10000)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The bytes of every regular file under `folder`.
std::size_t bytesUnder(const QString& folder)
{
    std::size_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder.toStdString())) {
        if (entry.is_regular_file())
            total += entry.file_size();
    }
    return total;
}

void BM_DoBackup(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    Installation& home = installation();
    home.empty();
    if (FacadeExchange(*home.facade)
            .importQRFFile(QString::fromStdString(exchangeFile(records).path),
                QString::fromStdString(bench::kBenchPassword), nullptr)
        != FacadeExchange::kSuccess)
        fail("the database to back up could not be filled");
    FacadeResult code = FacadeResult::Success;
    const QString backups =
        QFileInfo(home.facade->backupbaseFilePathForUser(home.facade->getCurrentUser(), &code)).absolutePath();
    const std::string floorPath = benchFolder() + "/floor.out";
    std::vector<char> output;
    double took = 0;
    double floor = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int result = FacadeExchange(*home.facade).doBackup();
        const double once = bench::secondsSince(start);
        if (result != FacadeExchange::kSuccess)
            state.SkipWithError("the backup failed");
        state.SetIterationTime(once);
        took += once;

        // What one backup made: its folder's files (the weekly folder holds a copy of the same).
        std::size_t made = 0;
        for (const QString& name : QDir(backups).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (name.startsWith(QStringLiteral("Backup ")))
                made = std::max(made, bytesUnder(backups + QLatin1Char('/') + name));
        }
        output.assign(made, 'x');

        const auto floorStart = std::chrono::steady_clock::now();
        const int fd = open(floorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const bool written =
            fd >= 0 && write(fd, output.data(), output.size()) == static_cast<ssize_t>(output.size()) && fsync(fd) == 0;
        if (fd >= 0)
            close(fd);
        if (!written)
            fail("the floor could not write");
        floor += bench::secondsSince(floorStart);
    }
    report(state, took, floor, records);
}
BENCHMARK(BM_DoBackup)->Arg(10000)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runFacadeBenchmarks(argc, argv, benchFolder(), [] { installation().close(); });
}
