// The dashboard's password-health panel recomputed (loadFeedbackData) over databases of 10,000 and 40,000 records,
// half of them web logins and one web login in ten sharing its password, beside the floor of reading every record
// as a dictionary once. The panel should take at most 1.5 times the floor, and the larger database at most 4.5 times
// the smaller one's time (repeats are found through a hash, not by comparing each password with every other).
//
// Counters: web_logins and repeated, to show what was found.

#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "FacadeBenchSupport.h"
#include "app/TSNDashboardFeedbackView.h"
#include "facade/TessarinDataBaseWrapper.h"

#include <QApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

std::string benchFolder()
{
    static const std::string folder = bench::makeTemporaryFolder("password-health-bench");
    return folder;
}

std::map<int, std::unique_ptr<TessarinDataBaseWrapper>>& facades()
{
    static std::map<int, std::unique_ptr<TessarinDataBaseWrapper>> made;
    return made;
}

TessarinDataBaseWrapper& facade(int records)
{
    auto& entry = facades()[records];
    if (!entry) {
        const std::string path = benchFolder() + "/" + std::to_string(records) + ".tdb";
        bench::writeBenchWebLoginDatabase(path, records);
        entry = std::make_unique<TessarinDataBaseWrapper>();
        entry->reloadDataFromDB(QFile::decodeName(path.c_str()));
        if (entry->numberOfRecords() != records) {
            std::fprintf(stderr, "the bench database did not load\n");
            std::exit(1);
        }
    }
    return *entry;
}

void BM_ReadEveryRecordFloor(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    TessarinDataBaseWrapper& wrapper = facade(records);
    for (auto _ : state) {
        QVariantMap record;
        qsizetype entries = 0;
        for (std::uint32_t index = 0; index < std::uint32_t(records); ++index) {
            if (wrapper.propertiesofItem(index, &record) != FacadeResult::Success)
                state.SkipWithError("a record could not be read");
            entries += record.size();
        }
        benchmark::DoNotOptimize(entries);
    }
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_ReadEveryRecordFloor)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_LoadFeedbackData(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    TessarinDataBaseWrapper& wrapper = facade(records);
    TSNDashboardFeedbackView::Sources sources;
    sources.facade = [&wrapper]() -> TessarinDataBaseWrapper& { return wrapper; };
    TSNDashboardFeedbackView view(sources);
    view.configureUI();
    for (auto _ : state)
        view.loadFeedbackData();
    const int webLogins = records / 2;
    // Of every ten web logins the last shares the ninth's password: both are listed.
    const int repeated = webLogins / bench::kBenchRepeatEvery * 2;
    if (view.repeatedPasswordRecords().count() != repeated || view.weakPasswordRecords().count() == 0)
        state.SkipWithError("the panel did not find the repeated and weak passwords");
    state.counters["web_logins"] = double(webLogins);
    state.counters["repeated"] = double(view.repeatedPasswordRecords().count());
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_LoadFeedbackData)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runFacadeBenchmarks<QApplication>(argc, argv, benchFolder(), [] { facades().clear(); });
}
