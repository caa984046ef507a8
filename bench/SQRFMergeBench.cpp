// Importing an sQRF archive of 10,000 and 40,000 records: the merge into a database holding the same categories and
// types but no record (every record added), and the overwrite of the database the archive was made from (every
// record found by its UID and updated). Each imports the whole archive: unpacking, the password check, deciphering
// and checking the rows, the merge and one save. Beside them the floor: the same row texts deciphered, and the same
// records stored into the empty database with one save. The import should take at most 4 times its floor, and the
// larger archive at most 4.5 times the smaller one's time per record (no look-up that walks the records per row).
// BM_SQRFMergeNewNames and BM_SQRFMergeKnownNames import 511 records that each bring a category and a type of their
// own, into a database without those 1,022 names and into one that holds them: the first at most 3 times the second.

#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "FacadeBenchSupport.h"
#include "exchange/FacadeRecordObjects.h"
#include "exchange/SQRFArchiveSource.h"
#include "exchange/SQRFExporter.h"
#include "exchange/SQRFImporter.h"
#include "exchange/SQRFMerge.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/BlowfishWrapper.h"
#include "model/RandomString.h"
#include "model/TSNUID.h"

#include <QFile>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const QString kArchivePassword = QStringLiteral("sqrf bench password");

std::string benchFolder()
{
    static const std::string folder = bench::makeTemporaryFolder("sqrf-merge-bench");
    return folder;
}

[[noreturn]] void quit(const char* message)
{
    std::fprintf(stderr, "%s\n", message);
    std::exit(1);
}

// Per size: the database the archive was made from, an empty one with the same categories and types, the archive,
// its row texts and the records as the floor stores them.
struct MergeBench {
    std::string source;
    std::string empty;
    std::string work;
    QString archive;
    QList<QByteArray> rowTexts;
    std::vector<QVariantMap> floorRecords;

    explicit MergeBench(int records)
    {
        const std::string base = benchFolder() + "/" + std::to_string(records);
        source = base + "-source.tdb";
        empty = base + "-empty.tdb";
        work = base + "-work.tdb";
        archive = QFile::decodeName((base + ".sqrf.zip").c_str());
        bench::writeBenchDatabase(source, records);
        bench::writeBenchDatabase(empty, 0);

        TessarinDataBaseWrapper facade;
        facade.reloadDataFromDB(QFile::decodeName(source.c_str()));
        const QVariantList items = facade.mItems();
        if (items.size() != records)
            quit("the bench database did not load");
        SQRFExporter exporter(&facade);
        if (!exporter.exportRecordsPassword(facaderecords::recordObjects(facade, items), kArchivePassword, archive))
            quit("the archive could not be written");
        SQRFImporter importer(&facade);
        if (!importer.readFileWithPath(archive) || importer.recordDictArray().size() != records)
            quit("the archive could not be read");
        rowTexts = importer.categoryDictArray() + importer.typeDictArray() + importer.recordDictArray();
        for (QVariant item : items) {
            QVariantMap record = item.toMap();
            record.insert(kItemUID, TSNUID::uniqueUID());
            record.remove(kKeyAttachment);
            floorRecords.push_back(record);
        }
    }
};

std::map<int, std::unique_ptr<MergeBench>>& benches()
{
    static std::map<int, std::unique_ptr<MergeBench>> made;
    return made;
}

MergeBench& mergeBench(int records)
{
    auto& entry = benches()[records];
    if (!entry)
        entry = std::make_unique<MergeBench>(records);
    return *entry;
}

// A facade on a fresh copy of `file` at `work`.
std::unique_ptr<TessarinDataBaseWrapper> openCopy(const std::string& file, const std::string& work)
{
    std::filesystem::copy_file(file, work, std::filesystem::copy_options::overwrite_existing);
    auto facade = std::make_unique<TessarinDataBaseWrapper>();
    facade->reloadDataFromDB(QFile::decodeName(work.c_str()));
    return facade;
}

// The whole import of `archive` into a fresh copy of `target`, which must then hold `records` records.
void importEach(benchmark::State& state, const std::string& target, const QString& archive, int records, bool overwrite)
{
    const std::string work = benchFolder() + "/work.tdb";
    for (auto _ : state) {
        state.PauseTiming();
        auto facade = openCopy(target, work);
        state.ResumeTiming();
        SQRFImporter importer(facade.get());
        SQRFImporterSource source(importer);
        SQRFMerge merge(*facade, source);
        (void)merge.sqrfCheckIfSameUser(archive);
        if (!merge.checkSQRFPassword(kArchivePassword)) {
            state.SkipWithError("the password was not accepted");
            break;
        }
        const QVariantMap summary = merge.importSQRFFile(archive, overwrite);
        importer.closeArchive();
        state.PauseTiming();
        const QString stored = summary.value(overwrite ? QStringLiteral("RU") : QStringLiteral("RA")).toString();
        if (stored != QString::number(records) || facade->mItems().size() != records || !merge.lastImportSaved())
            state.SkipWithError("the import did not store every record");
        facade.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * records);
}

void runImport(benchmark::State& state, bool overwrite)
{
    const int records = int(state.range(0));
    MergeBench& bench = mergeBench(records);
    importEach(state, overwrite ? bench.source : bench.empty, bench.archive, records, overwrite);
}

void BM_SQRFMerge(benchmark::State& state)
{
    runImport(state, false);
}
BENCHMARK(BM_SQRFMerge)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SQRFOverwrite(benchmark::State& state)
{
    runImport(state, true);
}
BENCHMARK(BM_SQRFOverwrite)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: every row text decoded and deciphered once (under a key of the archive's length), the records stored
// into the empty database one by one, and one save.
void BM_SQRFImportFloor(benchmark::State& state)
{
    const int records = int(state.range(0));
    MergeBench& bench = mergeBench(records);
    const BlowfishWrapper cipher(RandomString::randomAlphanumericStringWithLength(32));
    for (auto _ : state) {
        state.PauseTiming();
        auto facade = openCopy(bench.empty, bench.work);
        std::vector<QVariantMap> copies = bench.floorRecords;
        state.ResumeTiming();
        qsizetype deciphered = 0;
        for (const QByteArray& text : bench.rowTexts)
            deciphered += cipher.decryptString(QByteArray::fromBase64(text)).size();
        benchmark::DoNotOptimize(deciphered);
        for (const QVariantMap& record : copies) {
            if (facade->addRecordWithDictionary(record) != FacadeResult::Success) {
                state.SkipWithError("a record was not stored");
                break;
            }
        }
        if (facade->saveToDataBase() != FacadeResult::Success)
            state.SkipWithError("the save failed");
        state.PauseTiming();
        facade.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_SQRFImportFloor)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

// 511 records, each in a category and a type of its own, exported as an archive; the database they are merged into
// either holds those 1,022 names already or none of them.
struct NewNamesBench {
    static constexpr int kRecords = 511;
    std::string withNames = benchFolder() + "/names-known.tdb";
    std::string withoutNames = benchFolder() + "/names-new.tdb";
    QString archive = QFile::decodeName((benchFolder() + "/names.sqrf.zip").c_str());

    NewNamesBench()
    {
        const std::string source = benchFolder() + "/names-source.tdb";
        bench::writeBenchOwnNamesDatabase(source, kRecords, true);
        bench::writeBenchOwnNamesDatabase(withNames, kRecords, false);
        bench::writeBenchDatabase(withoutNames, 0);
        TessarinDataBaseWrapper facade;
        facade.reloadDataFromDB(QFile::decodeName(source.c_str()));
        const QVariantList items = facade.mItems();
        if (items.size() != kRecords)
            quit("the bench database did not load");
        SQRFExporter exporter(&facade);
        if (!exporter.exportRecordsPassword(facaderecords::recordObjects(facade, items), kArchivePassword, archive))
            quit("the archive could not be written");
    }
};

NewNamesBench& newNamesBench()
{
    static NewNamesBench made;
    return made;
}

// The import of the 511 records with their 1,022 categories and types new to the database, and beside it the same
// import into a database that holds those names already: the first should take at most 3 times the second.
void BM_SQRFMergeNewNames(benchmark::State& state)
{
    NewNamesBench& bench = newNamesBench();
    importEach(state, bench.withoutNames, bench.archive, NewNamesBench::kRecords, false);
}
BENCHMARK(BM_SQRFMergeNewNames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SQRFMergeKnownNames(benchmark::State& state)
{
    NewNamesBench& bench = newNamesBench();
    importEach(state, bench.withNames, bench.archive, NewNamesBench::kRecords, false);
}
BENCHMARK(BM_SQRFMergeKnownNames)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::runFacadeBenchmarks(argc, argv, benchFolder(), [] { benches().clear(); });
}
