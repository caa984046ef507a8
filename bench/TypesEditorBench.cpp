// One keystroke in the record-type editor's search field over 10,000 records dealt out over 30 types: the types
// matching the text, the record count of every type under the same text, and the rebuilt list. Beside it, its floor:
// one pass of the facade's record search for the same text. The keystroke should cost at most twice the floor; a
// count that ran the record search once per type would cost thirty.
//
// The editor is not shown, so the time is the editor's and the facade's work, not painting. The letter typed, "e",
// matches every type (named "Type <n>", and Unfiled) and every record (each holds an address at example.org), so every
// count is at its largest.
//
// Counters: keystroke_ms, floor_ms (per iteration) and x_floor, their ratio.

#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "FacadeBenchSupport.h"
#include "editors/TSNTypesViewController.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "facade/TypeCategoryKeys.h"
#include "model/TKIndexSet.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kRecords = 10000;
constexpr int kTypes = 30;

std::string benchFolder()
{
    static const std::string folder = bench::makeTemporaryFolder("types-editor-bench");
    return folder;
}

// The facade on the database and the editor over it, made once.
struct EditorBench {
    TessarinDataBaseWrapper facade;
    std::unique_ptr<TSNTypesViewController> editor;

    EditorBench()
    {
        const std::string path = benchFolder() + "/types.tdb";
        bench::writeBenchDatabase(path, kRecords, std::string(), kTypes);
        facade.reloadDataFromDB(QFile::decodeName(path.c_str()));
        if (facade.mItems().size() != kRecords) {
            std::fprintf(stderr, "the bench database did not load\n");
            std::exit(1);
        }
        editor = std::make_unique<TSNTypesViewController>(nullptr, &facade);
    }
};

std::unique_ptr<EditorBench>& editorBench()
{
    static std::unique_ptr<EditorBench> made;
    if (!made)
        made = std::make_unique<EditorBench>();
    return made;
}

// The records the editor's counts add up to.
qsizetype countedRecords(const TSNTypesViewController& editor)
{
    qsizetype counted = 0;
    for (const QVariant& entry : editor.typesArray())
        counted += entry.toMap().value(kItemCount).toInt();
    return counted;
}

void BM_TypesEditorSearchKeystroke(benchmark::State& state)
{
    EditorBench& bench = *editorBench();
    TSNTypesViewController& editor = *bench.editor;
    const QString text = QStringLiteral("e");
    const qsizetype everyType = bench.facade.types().size();
    double keystrokes = 0;
    double floor = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        // What typing does: the field holds the text and its edit signal runs the search.
        editor.searchField()->setText(text);
        editor.searchFieldTextChanged(text);
        const double keystroke = bench::secondsSince(start);
        keystrokes += keystroke;
        state.SetIterationTime(keystroke);

        start = std::chrono::steady_clock::now();
        TKIndexSet found;
        if (bench.facade.itemsOfCategory(QString(), QString(), text, &found) != FacadeResult::Success)
            state.SkipWithError("the record search failed");
        floor += bench::secondsSince(start);

        if (editor.typesArray().size() != everyType || countedRecords(editor) != found.count()
            || found.count() != kRecords) {
            state.SkipWithError("the editor listed the wrong types or counts");
        }
    }
    const auto perIteration = benchmark::Counter::kAvgIterations;
    state.counters["keystroke_ms"] = benchmark::Counter(keystrokes * 1e3, perIteration);
    state.counters["floor_ms"] = benchmark::Counter(floor * 1e3, perIteration);
    state.counters["x_floor"] = floor > 0 ? keystrokes / floor : 0;
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_TypesEditorSearchKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Widgets without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return bench::runFacadeBenchmarks<QApplication>(argc, argv, benchFolder(), [] { editorBench().reset(); });
}
