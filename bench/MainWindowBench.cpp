// The main window over a protected database of 10,000 and 40,000 records, through the real controller and windows
// on the offscreen platform:
// - BM_StartToListPainted/<records>/<reminders>: the application started as a person starts it (runApplication() in
//   a process of its own, on a home with the stored database; reminders 1: with a reminders file naming a reminder
//   still to come, 0: without one), the password typed into the lock panel as soon as it is up; timed from the
//   Return in the lock panel's password field to the first paint of the list with every record on it, through every
//   start-up step after the lock panel. Beside it, in the same run, the floor: the facade's open and unlock of the
//   same file. The whole start, from runApplication() entered to the same paint, is given beside it
//   (from_launch_ms), and the resident memory of the started process with the list painted, above that of a start
//   over a database without records;
// - BM_ShowUnlockedDatabaseToListPainted: a shortcut for profiling, in this process: showUnlockedDatabase() and the
//   paint after an untimed open and unlock, beside the facade's open, unlock and read of every record;
// - BM_SearchKeystroke/<records>/<first>: one key typed into the search field, the handlers, the models and the
//   repaint: the first letter ("u", every record matches) or "user1" -> "user12".
// Run under `taskset -c 2,3` (two cores) and on every core.
//
// Counters: floor_ms and x_floor beside each start (from the Return) and unlock; from_launch_ms and
// from_launch_x_floor for the whole start from runApplication(); KiB_per_record for the memory, resident_MiB and
// empty_resident_MiB the whole of it with and without records; empty_start_ms and
// empty_from_launch_ms, a start over a database without records (from the Return, and whole), for what every start
// costs whatever it holds.

#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "FacadeBenchSupport.h"
#include "ShownMainWindow.h"
#include "StartRoad.h"
#include "platform/FreedMemory.h"

#include <QApplication>
#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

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

// An installation of `records` records, with or without a reminders file, made once.
const std::string& startInstallation(int records, bool reminders)
{
    static std::map<std::pair<int, bool>, std::string> made;
    std::string& folder = made[{records, reminders}];
    if (folder.empty()) {
        folder = benchFolder() + "/start-" + std::to_string(records) + (reminders ? "-reminders" : "");
        bench::makeStartInstallation(folder, databaseFile(records), reminders);
    }
    return folder;
}

// A start over a database without records, what every start costs whatever it holds: the medians of three of its
// times and resident memory.
struct EmptyStart {
    double acceptedSeconds = 0;
    double launchSeconds = 0;
    double residentBytes = 0;
};

const EmptyStart& emptyStart(bool reminders)
{
    static std::map<bool, EmptyStart> measured;
    auto found = measured.find(reminders);
    if (found != measured.end())
        return found->second;
    std::vector<double> accepted;
    std::vector<double> launched;
    std::vector<double> resident;
    for (int i = 0; i < 3; ++i) {
        const bench::StartFigures figures = bench::startApplication(startInstallation(0, reminders), 0);
        accepted.push_back(figures.acceptedSeconds);
        launched.push_back(figures.startSeconds);
        resident.push_back(figures.residentBytes);
    }
    const auto median = [](std::vector<double>& values) {
        std::sort(values.begin(), values.end());
        return values[1];
    };
    return measured[reminders] = EmptyStart{median(accepted), median(launched), median(resident)};
}

void BM_StartToListPainted(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    const bool reminders = state.range(1) == 1;
    const std::string& installation = startInstallation(records, reminders);
    const EmptyStart& empty = emptyStart(reminders);
    double launched = 0;
    double accepted = 0;
    double resident = 0;
    double floor = 0;
    for (auto _ : state) {
        const bench::StartFigures figures = bench::startApplication(installation, records);
        if (!figures.complete)
            state.SkipWithError("the start did not paint the list with every record");
        state.SetIterationTime(figures.acceptedSeconds);
        launched += figures.startSeconds;
        accepted += figures.acceptedSeconds;
        resident += figures.residentBytes;

        FreedMemory::giveBack();
        const auto start = std::chrono::steady_clock::now();
        bench::UnlockedFacade facade(databaseFile(records), records, bench::UnlockedFacade::Read::Nothing);
        if (!facade.complete)
            state.SkipWithError("floor: unlock failed or records missing");
        floor += bench::secondsSince(start);
        facade.close();
        FreedMemory::giveBack();
    }
    const double runs = double(state.iterations());
    state.counters["floor_ms"] = benchmark::Counter(floor * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["x_floor"] = floor > 0 ? accepted / floor : 0;
    state.counters["from_launch_ms"] = benchmark::Counter(launched * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["from_launch_x_floor"] = floor > 0 ? launched / floor : 0;
    state.counters["KiB_per_record"] = runs > 0 ? (resident / runs - empty.residentBytes) / 1024.0 / records : 0;
    state.counters["resident_MiB"] = runs > 0 ? resident / runs / 1024.0 / 1024.0 : 0;
    state.counters["empty_resident_MiB"] = empty.residentBytes / 1024.0 / 1024.0;
    state.counters["empty_start_ms"] = empty.acceptedSeconds * 1e3;
    state.counters["empty_from_launch_ms"] = empty.launchSeconds * 1e3;
}
BENCHMARK(BM_StartToListPainted)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({40000, 0})
    ->Args({40000, 1})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ShowUnlockedDatabaseToListPainted(benchmark::State& state)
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
        FreedMemory::giveBack();
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        bench::UnlockedFacade facade(databaseFile(records), records);
        if (!facade.complete)
            state.SkipWithError("floor: unlock failed or records missing");
        floor += bench::secondsSince(start);
        state.PauseTiming();
        facade.close();
        FreedMemory::giveBack();
        state.ResumeTiming();
    }
    state.counters["floor_ms"] = benchmark::Counter(floor * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["x_floor"] = floor > 0 ? unlocking / floor : 0;
}
BENCHMARK(BM_ShowUnlockedDatabaseToListPainted)->Arg(10000)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond);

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
    // Started again by the start benchmark, this program plays the part asked of it.
    if (const std::optional<int> status = bench::runStartRole(argc, argv))
        return *status;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return bench::runFacadeBenchmarks<QApplication>(argc, argv, benchFolder(), [] {
        delete shownWindowMade;
        shownWindowMade = nullptr;
    });
}
