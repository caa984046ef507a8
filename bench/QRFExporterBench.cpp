// Exporting 10,000 and 40,000 record objects (about 200 bytes of values each) under a password through
// TSNQRFExporter, beside its floor: the same value bytes enciphered in one Blowfish pass, the export's qRF text
// deflated once with zlib, and the deflated bytes written with one write and flushed. Every iteration times both
// and reports x_floor, the export's time over the floor's. The export should take at most 3 times its floor, and
// the larger set at most 4.5 times the smaller one's time per record.

#include "BenchSupport.h"

#include "exchange/TSNQRFExporter.h"
#include "model/BlowfishWrapper.h"
#include "model/TSNCategory.h"
#include "portable/Blowfish.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kPassword = QStringLiteral("exporter bench password");
constexpr int kValuesPerRecord = 5;
constexpr int kValueLength = 40;

struct RecordSet {
    std::string folder;
    TSNRecordList records;
    std::size_t valueBytes = 0;
    QByteArray text; // the export's qRF text, for the floor's deflate
};

RecordSet& recordSet(int count)
{
    static std::map<int, std::unique_ptr<RecordSet>> cache;
    auto& entry = cache[count];
    if (entry)
        return *entry;
    entry = std::make_unique<RecordSet>();
    entry->folder = bench::makeTemporaryFolder("td-qrf-exporter-bench");
    // The exporter's private work folders go below the cache folder.
    setenv("XDG_CACHE_HOME", entry->folder.c_str(), 1);

    std::vector<std::shared_ptr<TSNType>> types;
    for (int t = 0; t < 8; ++t) {
        auto type = std::make_shared<TSNType>();
        type->setMTypeUID(QStringLiteral("TYPE%1").arg(t));
        type->setMTypeName(QStringLiteral("Type %1").arg(t));
        type->setMTypeIconID(t + 1);
        type->setMTypeMask(2);
        types.push_back(type);
    }
    std::vector<std::shared_ptr<TSNCategory>> categories;
    for (int c = 0; c < 4; ++c) {
        auto category = std::make_shared<TSNCategory>();
        category->setMCategoryName(QStringLiteral("Category %1").arg(c));
        categories.push_back(category);
    }
    for (int n = 0; n < count; ++n) {
        auto record = std::make_shared<TSNRecord>();
        record->setMType(types[static_cast<std::size_t>(n / 50) % types.size()]);
        record->setMCategory(categories[static_cast<std::size_t>(n) % categories.size()]);
        for (int v = 1; v <= kValuesPerRecord; ++v) {
            const QString value =
                QStringLiteral("value %1 of record %2 ").arg(v).arg(n).leftJustified(kValueLength, 'v');
            record->setValue(v, value);
            entry->valueBytes += static_cast<std::size_t>(value.size());
        }
        entry->records.push_back(record);
    }

    TSNQRFExporter exporter;
    const BlowfishWrapper cipher(kPassword);
    exporter.writeHeaderofType(TSNQRFExporter::kKindWithoutAttachments, cipher);
    exporter.writeRecords(entry->records, cipher);
    entry->text = exporter.fileData();
    return *entry;
}

double floorOnce(const RecordSet& set, std::vector<std::uint8_t>& values, std::vector<Bytef>& deflated,
    const std::string& outputPath)
{
    const auto start = std::chrono::steady_clock::now();
    BLOWFISH_CTX key{};
    const QByteArray keyBytes = kPassword.toLatin1();
    Blowfish_Init(
        &key, reinterpret_cast<const std::uint8_t*>(keyBytes.constData()), static_cast<std::size_t>(keyBytes.size()));
    for (std::size_t offset = 0; offset < values.size(); offset += kBlowfishPieceSize) {
        const auto piece =
            static_cast<std::uint16_t>(std::min<std::size_t>(kBlowfishPieceSize, values.size() - offset));
        Blowfish(&key, values.data() + offset, piece, 1);
    }
    uLongf deflatedSize = static_cast<uLongf>(deflated.size());
    const int zipped = compress2(deflated.data(), &deflatedSize, reinterpret_cast<const Bytef*>(set.text.constData()),
        static_cast<uLong>(set.text.size()), Z_DEFAULT_COMPRESSION);
    const int fd = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool written = zipped == Z_OK && fd >= 0
        && write(fd, deflated.data(), deflatedSize) == static_cast<ssize_t>(deflatedSize) && fsync(fd) == 0;
    if (fd >= 0)
        close(fd);
    benchmark::DoNotOptimize(written);
    Blowfish_Clear(&key);
    return bench::secondsSince(start);
}

void BM_TSNQRFExporter(benchmark::State& state)
{
    RecordSet& set = recordSet(static_cast<int>(state.range(0)));
    const QString path = QString::fromStdString(set.folder + "/export.qrf");
    const std::string floorPath = set.folder + "/floor.out";
    // Each value is enciphered with its zero fill: at most one block more than its bytes.
    std::vector<std::uint8_t> values(set.valueBytes + set.records.size() * kValuesPerRecord * kBlowfishBlockSize, 'v');
    std::vector<Bytef> deflated(compressBound(static_cast<uLong>(set.text.size())));
    double exporting = 0;
    double floor = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool exported = TSNQRFExporter::exportRecordsToPath(set.records, path, kPassword);
        const double took = bench::secondsSince(start);
        if (!exported)
            state.SkipWithError("export failed");
        state.SetIterationTime(took);
        exporting += took;
        floor += floorOnce(set, values, deflated, floorPath);
    }
    state.counters["floor_ms"] = benchmark::Counter(floor * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["x_floor"] = floor > 0 ? exporting / floor : 0;
    state.counters["records"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_TSNQRFExporter)->Arg(10000)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
