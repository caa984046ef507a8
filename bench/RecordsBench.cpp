// The record operations of the facade on databases of 10,000 and 40,000 records of ten 20-60 byte fields: a search
// keystroke (the main query with a search text), a sort by three columns (the first field, the type name, the
// modification date), and adding one record with its save. The larger database should take at most 4.5 times the
// smaller one's time for each (no step that grows faster than the record count).

#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "FacadeBenchSupport.h"
#include "facade/RecordSortColumns.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/TKIndexSet.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

std::string benchFolder()
{
    static const std::string folder = bench::makeTemporaryFolder("records-bench");
    return folder;
}

// A facade on a database of `records` records, with a copy of the file as it was made, to go back to.
struct BenchFacade {
    std::string path;
    std::string pristine;
    std::unique_ptr<TessarinDataBaseWrapper> facade;

    explicit BenchFacade(int records)
    {
        path = benchFolder() + "/" + std::to_string(records) + ".tdb";
        pristine = path + ".pristine";
        bench::writeBenchDatabase(pristine, records);
        facade = std::make_unique<TessarinDataBaseWrapper>();
        restore();
        if (facade->mItems().size() != records) {
            std::fprintf(stderr, "the bench database did not load\n");
            std::exit(1);
        }
    }

    // Closes the database, puts the file back as it was made and opens it again.
    void restore()
    {
        facade->cleanUpAll();
        std::filesystem::copy_file(pristine, path, std::filesystem::copy_options::overwrite_existing);
        facade->reloadDataFromDB(QFile::decodeName(path.c_str()));
    }
};

std::map<int, std::unique_ptr<BenchFacade>>& facades()
{
    static std::map<int, std::unique_ptr<BenchFacade>> made;
    return made;
}

BenchFacade& benchFacade(int records)
{
    auto& entry = facades()[records];
    if (!entry)
        entry = std::make_unique<BenchFacade>(records);
    return *entry;
}

TessarinDataBaseWrapper& facade(int records)
{
    return *benchFacade(records).facade;
}

// The text typed so far; it matches a few records in every hundred.
constexpr char kSearchText[] = "user12";

void BM_SearchKeystroke(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    TessarinDataBaseWrapper& wrapper = facade(records);
    const int expected = bench::benchRecordsMatching(records, kSearchText);
    const QString text = QString::fromLatin1(kSearchText);
    qsizetype matched = 0;
    for (auto _ : state) {
        TKIndexSet found;
        if (wrapper.itemsOfCategory(QString(), QString(), text, &found) != FacadeResult::Success)
            state.SkipWithError("the query failed");
        matched = found.count();
        if (matched != expected)
            state.SkipWithError("wrong number of records matched");
    }
    state.counters["matched"] = double(matched);
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_SearchKeystroke)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_SortByColumn(benchmark::State& state)
{
    TessarinDataBaseWrapper& wrapper = facade(static_cast<int>(state.range(0)));
    const int column = static_cast<int>(state.range(1));
    for (auto _ : state) {
        TKIndexSet sorted;
        if (wrapper.itemsOfCategory(QString(), QString(), QString(), column, true, &sorted) != FacadeResult::Success)
            state.SkipWithError("the query failed");
        benchmark::DoNotOptimize(sorted.count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortByColumn)
    ->ArgsProduct({{10000, 40000},
        {RecordSortColumns::kFirstFieldColumn, RecordSortColumns::kTypeColumn, RecordSortColumns::kDateModifiedColumn}})
    ->Unit(benchmark::kMillisecond);

void BM_AddAndSave(benchmark::State& state)
{
    BenchFacade& bench = benchFacade(static_cast<int>(state.range(0)));
    TessarinDataBaseWrapper& wrapper = *bench.facade;
    QVariantMap record{{kRecordTypeUID, QStringLiteral("7000000000000001")},
        {kRecordCategoryUID, QStringLiteral("C000000000000001")}, {kRecordNote, QStringLiteral("A new note")}};
    for (int i = 0; i < kFieldCount; ++i)
        record.insert(fieldKey(i), QStringLiteral("new value %1").arg(i));
    for (auto _ : state) {
        if (wrapper.addNewItem(record) != FacadeResult::Success)
            state.SkipWithError("add failed");
        // Each addition is measured on the database as it was made, not on one grown by the ones before.
        state.PauseTiming();
        bench.restore();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddAndSave)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runFacadeBenchmarks(argc, argv, benchFolder(), [] { facades().clear(); });
}
