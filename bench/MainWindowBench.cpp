// The main window over a protected database of 10,000 and 40,000 records, through the real controller and windows
// on the offscreen platform:
// - BM_UnlockToListPainted: the lock panel's password accepted (the database unlocked) to the first paint of the
//   window with the list and both filter pop-ups filled, beside the floor of the facade's open, unlock and read of
//   every record of the same file (as facade_bench measures it);
// - BM_SearchKeystroke/<records>/<first>: one key typed into the search field, the handlers, the models and the
//   repaint: the first letter ("u", every record matches) or "user1" -> "user12";
// - BM_ResidentWithListShown: the resident memory of the process with the list shown, above the same window over
//   the empty database a first start makes; what the allocator keeps of memory freed on the way counts, as it does
//   for a person. Measure each size in a process of its own (--benchmark_filter=Resident.*/10000), as memory a
//   process once held stays counted.
// Run under `taskset -c 6,7` (two cores) and on every core.
//
// Counters: floor_ms and x_floor beside the unlock; KiB_per_record for the memory.

#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "FacadeBenchSupport.h"
#include "ShownMainWindow.h"

#include <QApplication>
#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include <malloc.h>

namespace {

using ShownWindow = bench::ShownMainWindow;

std::string benchFolder()
{
    static const std::string folder = bench::makeTemporaryFolder("main-window-bench");
    return folder;
}

const std::string& databaseFile(int records)
{
    return bench::mainWindowDatabase(benchFolder(), records);
}

// Made on first use and let go of in main(), before the application object.
ShownWindow* shownWindowMade = nullptr;

ShownWindow& shown()
{
    if (shownWindowMade == nullptr)
        shownWindowMade = new ShownWindow(benchFolder());
    return *shownWindowMade;
}

void BM_ResidentWithListShown(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    ShownWindow& window = shown();
    double perRecord = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        window.openLocked(records);
        if (!window.unlockAndPaint() || window.listedRows() != records)
            state.SkipWithError("unlock failed or records missing");
        state.SetIterationTime(bench::secondsSince(start));
        perRecord = (bench::residentBytes() - window.emptyResident()) / 1024.0 / records;
    }
    state.counters["KiB_per_record"] = perRecord;
}
// Measured first, while the process has not yet held more than one list.
BENCHMARK(BM_ResidentWithListShown)
    ->Arg(10000)
    ->Arg(40000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_UnlockToListPainted(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    ShownWindow& window = shown();
    double unlocking = 0;
    double floor = 0;
    for (auto _ : state) {
        window.openLocked(records);
        auto start = std::chrono::steady_clock::now();
        if (!window.unlockAndPaint())
            state.SkipWithError("unlock failed");
        const double unlocked = bench::secondsSince(start);
        state.SetIterationTime(unlocked);
        unlocking += unlocked;

        state.PauseTiming();
        window.openLocked(records); // lets go of the records before the floor reads them again
        malloc_trim(0);
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        bench::UnlockedFacade facade(databaseFile(records), records);
        if (!facade.complete)
            state.SkipWithError("floor: unlock failed or records missing");
        floor += bench::secondsSince(start);
        state.PauseTiming();
        facade.close();
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.counters["floor_ms"] = benchmark::Counter(floor * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["x_floor"] = floor > 0 ? unlocking / floor : 0;
}
BENCHMARK(BM_UnlockToListPainted)->Arg(10000)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Arg 1: 1 types the first letter into an empty field, 0 types "2" after "user1".
void BM_SearchKeystroke(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    const bool first = state.range(1) == 1;
    ShownWindow& window = shown();
    window.openLocked(records);
    if (!window.unlockAndPaint())
        state.SkipWithError("unlock failed");
    const QString before = first ? QString() : QStringLiteral("user1");
    const int expected = bench::benchRecordsMatching(records, first ? "u" : "user12");
    for (auto _ : state) {
        state.PauseTiming();
        window.setSearchText(before);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (first)
            window.type(Qt::Key_U, QStringLiteral("u"));
        else
            window.type(Qt::Key_2, QStringLiteral("2"));
        state.SetIterationTime(bench::secondsSince(start));
    }
    if (window.listedRows() != expected)
        state.SkipWithError("the list does not show the matching records");
    window.setSearchText(QString());
}
BENCHMARK(BM_SearchKeystroke)
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Args({40000, 1})
    ->Args({40000, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return bench::runFacadeBenchmarks<QApplication>(argc, argv, benchFolder(), [] {
        delete shownWindowMade;
        shownWindowMade = nullptr;
    });
}
