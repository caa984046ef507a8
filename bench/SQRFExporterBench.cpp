// The sQRF export of 10,000 and 40,000 record objects (the bench database's records, about 460 bytes each) through
// SQRFExporter, beside its floor: each record's row (the same keys) written as JSON once by the exporter's writer, all
// the JSON enciphered in one Blowfish pass, Base64-encoded, written as the data file and zipped once at the exports'
// fastest level. The export zips on a second thread while it writes the rows, so it can take less than its floor.
// Every iteration times both and reports x_floor, the export's time over the floor's. The export should take at most
// 3 times its floor, and the larger set at most 4.5 times the smaller one's time.

#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "FacadeBenchSupport.h"
#include "exchange/FacadeRecordObjects.h"

#include "exchange/IndentedJsonWriter.h"
#include "exchange/SQRFExporter.h"
#include "platform/ZipArchive.h"
#include "portable/Blowfish.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

const QString kPassword = QStringLiteral("sqrf bench password");

std::string benchFolder()
{
    static const std::string folder = bench::makeTemporaryFolder("sqrf-exporter-bench");
    return folder;
}

struct ExportBench {
    std::unique_ptr<TessarinDataBaseWrapper> facade;
    TSNRecordList records;

    explicit ExportBench(int count)
    {
        const std::string path = benchFolder() + "/" + std::to_string(count) + ".tdb";
        bench::writeBenchDatabase(path, count);
        facade = std::make_unique<TessarinDataBaseWrapper>();
        facade->reloadDataFromDB(QFile::decodeName(path.c_str()));
        records = facaderecords::recordObjects(*facade);
        if (records.size() != count) {
            std::fprintf(stderr, "the bench database did not load\n");
            std::exit(1);
        }
    }
};

std::map<int, std::unique_ptr<ExportBench>>& benches()
{
    static std::map<int, std::unique_ptr<ExportBench>> made;
    return made;
}

ExportBench& exportBench(int count)
{
    auto& entry = benches()[count];
    if (!entry)
        entry = std::make_unique<ExportBench>(count);
    return *entry;
}

// The least an export does: every row's JSON, one cipher pass, the data file written and zipped.
double floorOnce(const TSNRecordList& records, const QString& folder)
{
    const auto start = std::chrono::steady_clock::now();
    QByteArray json;
    for (const std::shared_ptr<TSNRecord>& record : records) {
        // The members in key order, as the writer takes them.
        IndentedJsonWriter row(json);
        row.string(u"cid", record->mCategory()->mCategoryUID());
        row.string(u"f1", record->value(1));
        row.string(u"f10", u"");
        for (int position = 2; position < TSNRecord::kValueCount; ++position)
            row.string(QStringLiteral("f%1").arg(position), record->value(position));
        row.number(u"fav", 0);
        row.string(u"hasAttach", u"0");
        row.string(u"isCustom", u"0");
        row.string(u"notes", record->mNotes());
        row.string(u"rid", record->mRecordUID());
        row.string(u"tid", record->mType()->mTypeUID());
        row.string(u"ts", u"1700000000");
        row.endObject();
    }
    json.resize((json.size() / 8 + 1) * 8, '\0');
    BLOWFISH_CTX key{};
    const QByteArray keyBytes = QByteArray(32, 'k');
    Blowfish_Init(
        &key, reinterpret_cast<const std::uint8_t*>(keyBytes.constData()), static_cast<std::size_t>(keyBytes.size()));
    auto* bytes = reinterpret_cast<std::uint8_t*>(json.data());
    for (qsizetype offset = 0; offset < json.size(); offset += kBlowfishPieceSize) {
        const auto piece = static_cast<std::uint16_t>(std::min<qsizetype>(kBlowfishPieceSize, json.size() - offset));
        Blowfish(&key, bytes + offset, piece, 1);
    }
    Blowfish_Clear(&key);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QFile data(folder + "/data.sqrf");
    const bool written = data.open(QIODevice::WriteOnly) && data.write(json.toBase64()) > 0 && data.flush();
    data.close();
    const bool zipped = written
        && ZipArchive::createZipFile(folder + ".zip", folder, nullptr, ZipArchive::Compression::Fast)
            == ZipArchive::Result::Ok;
    benchmark::DoNotOptimize(zipped);
    return bench::secondsSince(start);
}

void BM_SQRFExport(benchmark::State& state)
{
    ExportBench& set = exportBench(static_cast<int>(state.range(0)));
    const QString path = QString::fromStdString(benchFolder() + "/Export.sqrf.zip");
    const QString floorFolder = QString::fromStdString(benchFolder() + "/floor");
    double exporting = 0;
    double floor = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        SQRFExporter exporter(set.facade.get());
        const bool exported = exporter.exportRecordsPassword(set.records, kPassword, path);
        const double took = bench::secondsSince(start);
        if (!exported)
            state.SkipWithError("export failed");
        state.SetIterationTime(took);
        exporting += took;
        floor += floorOnce(set.records, floorFolder);
    }
    state.counters["floor_ms"] = benchmark::Counter(floor * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["x_floor"] = floor > 0 ? exporting / floor : 0;
    state.counters["records"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SQRFExport)->Arg(10000)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runFacadeBenchmarks(argc, argv, benchFolder(), [] { benches().clear(); });
}
