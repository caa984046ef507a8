// The record operations of the facade on databases of 10,000 and 40,000 records of about 200 bytes: a search
// keystroke (the main query with a search text), a sort by three columns (the first field, the type name, the
// modification date), and adding one record with its save. The larger database should take at most 4.5 times the
// smaller one's time for each (no step that grows faster than the record count).

#include "BenchSupport.h"
#include "facade/RecordSortColumns.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/TKIndexSet.h"
#include "portable/CTessarinDatabase.h"
#include "support/DatabaseImageBuilder.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kCategories = 6;
constexpr int kTypes = 9;

std::string benchFolder()
{
    static const std::string folder = bench::makeTemporaryFolder("records-bench");
    return folder;
}

using bench::numberedUID;

// A facade on a database of `records` records over a few categories and types, with varied dates.
struct BenchFacade {
    std::string path;
    std::unique_ptr<TessarinDataBaseWrapper> facade;

    explicit BenchFacade(int records)
    {
        path = benchFolder() + "/" + std::to_string(records) + ".tdb";
        dbimage::Image image;
        for (int c = 0; c < kCategories; ++c) {
            dbimage::Item category = dbimage::Category("Category " + std::to_string(c));
            category.uid = numberedUID(0xC0, c);
            image.items.push_back(category);
        }
        for (int t = 0; t < kTypes; ++t) {
            dbimage::Item type = dbimage::Type("Type " + std::to_string(kTypes - t),
                {"User Name", "Password", "Address", "E-mail", "Account", "PIN", "Hint", "Phone", "Notes"});
            type.uid = numberedUID(0x70, t);
            image.items.push_back(type);
        }
        for (int i = 0; i < records; ++i) {
            char date[32];
            std::snprintf(date, sizeof date, "20%02d-%02d-%02d %02d:%02d:00 +0100", i % 25, 1 + i % 12, 1 + i % 28,
                i % 24, i % 60);
            dbimage::Item record = dbimage::Record(static_cast<std::uint32_t>(i + 1),
                {"user" + std::to_string((i * 7919) % records) + "@example.org",
                    "Xk9!pQ2#vL7m" + std::to_string(i * 7919),
                    "https://accounts.example.org/login?site=" + std::to_string(i), "", "", "", "", "", "", date,
                    "Recovery codes are kept in the safe;\rrenew before the end of the year."});
            record.uid = numberedUID(0x40, i);
            record.typeUID = numberedUID(0x70, i % kTypes);
            record.categoryUID = numberedUID(0xC0, i % kCategories);
            image.items.push_back(record);
        }
        dbimage::WriteFileBytes(path, dbimage::Build(image));
        facade = std::make_unique<TessarinDataBaseWrapper>();
        facade->reloadDataFromDB(QFile::decodeName(path.c_str()));
        if (facade->mItems().size() != records) {
            std::fprintf(stderr, "the bench database did not load\n");
            std::exit(1);
        }
    }
};

std::map<int, std::unique_ptr<BenchFacade>>& facades()
{
    static std::map<int, std::unique_ptr<BenchFacade>> made;
    return made;
}

TessarinDataBaseWrapper& facade(int records)
{
    auto& entry = facades()[records];
    if (!entry)
        entry = std::make_unique<BenchFacade>(records);
    return *entry->facade;
}

void BM_SearchKeystroke(benchmark::State& state)
{
    TessarinDataBaseWrapper& wrapper = facade(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TKIndexSet found;
        wrapper.itemsOfCategory(QString(), QString(), QStringLiteral("user12"), &found);
        benchmark::DoNotOptimize(found.count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SearchKeystroke)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_SortByColumn(benchmark::State& state)
{
    TessarinDataBaseWrapper& wrapper = facade(static_cast<int>(state.range(0)));
    const int column = static_cast<int>(state.range(1));
    for (auto _ : state) {
        TKIndexSet sorted;
        wrapper.itemsOfCategory(QString(), QString(), QString(), column, true, &sorted);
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
    TessarinDataBaseWrapper& wrapper = facade(static_cast<int>(state.range(0)));
    QVariantMap record{{kRecordTypeUID, QStringLiteral("7000000000000001")},
        {kRecordCategoryUID, QStringLiteral("C000000000000001")}, {kRecordNote, QStringLiteral("A new note")}};
    for (int i = 0; i < kFieldCount; ++i)
        record.insert(fieldKey(i), QStringLiteral("new value %1").arg(i));
    for (auto _ : state) {
        if (wrapper.addNewItem(record) != kFacadeSuccess)
            state.SkipWithError("add failed");
    }
}
BENCHMARK(BM_AddAndSave)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Everything the facade touches beside the database (the preference store, the smart-list file) stays in the
    // bench's own folder.
    const std::string home = benchFolder() + "/home";
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        unsetenv(variable);
    // The facade's fixed names go through the translation system, which wants an application object.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    facades().clear();
    std::error_code ignored;
    std::filesystem::remove_all(benchFolder(), ignored);
    return 0;
}
