// A cloud download applied to databases of 10,000 and 40,000 records: each stored record replaced by a newer copy
// of about 200 bytes from the other side (replaceRecordWithDictionary), then one save, as the cloud client does
// after a batch. Beside it the floor: the same records stored over the same items with the record writer alone, and
// one save. The download should take at most 3 times its floor, and the larger database at most 4.5 times the
// smaller one's time (no look-up by record id that walks the records).

#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "FacadeBenchSupport.h"
#include "facade/FacadeTestAccess.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"

#include <QFile>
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

using Access = TessarinDataBaseWrapperTestAccess;

std::string benchFolder()
{
    static const std::string folder = bench::makeTemporaryFolder("sync-bench");
    return folder;
}

// A facade on a database of `records` records, the copy of the file as it was made, and the download: for every
// record a newer dictionary of about 200 bytes of text.
struct DownloadBench {
    std::string path;
    std::string pristine;
    std::unique_ptr<TessarinDataBaseWrapper> facade;
    std::vector<QVariantMap> download;

    explicit DownloadBench(int records)
    {
        path = benchFolder() + "/" + std::to_string(records) + ".tdb";
        pristine = path + ".pristine";
        bench::writeBenchDatabase(pristine, records);
        facade = std::make_unique<TessarinDataBaseWrapper>();
        restore();
        const QVariantList items = facade->mItems();
        if (items.size() != records) {
            std::fprintf(stderr, "the bench database did not load\n");
            std::exit(1);
        }
        download.reserve(std::size_t(records));
        for (qsizetype i = 0; i < items.size(); ++i) {
            QVariantMap record = items.at(i).toMap();
            for (int field = 0; field < kFieldCount; ++field)
                record.insert(fieldKey(field), QStringLiteral("from the cloud %1-%2").arg(i).arg(field));
            record.insert(kItemTimestamp, record.value(kItemTimestamp).toDouble() + 60);
            record.insert(kItemIsSyncedWithCloud, 0);
            record.remove(kKeyAttachment);
            download.push_back(record);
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

std::map<int, std::unique_ptr<DownloadBench>>& benches()
{
    static std::map<int, std::unique_ptr<DownloadBench>> made;
    return made;
}

DownloadBench& downloadBench(int records)
{
    auto& entry = benches()[records];
    if (!entry)
        entry = std::make_unique<DownloadBench>(records);
    return *entry;
}

// Applies every record of the download with `apply(wrapper, index, record)` and saves once, on the database as it
// was made each time.
template <typename Apply> void runDownload(benchmark::State& state, Apply apply)
{
    DownloadBench& bench = downloadBench(static_cast<int>(state.range(0)));
    TessarinDataBaseWrapper& wrapper = *bench.facade;
    for (auto _ : state) {
        for (std::size_t i = 0; i < bench.download.size(); ++i) {
            if (!apply(wrapper, i, bench.download[i])) {
                state.SkipWithError("a record was not stored");
                break;
            }
        }
        if (wrapper.saveToDataBase() != FacadeResult::Success)
            state.SkipWithError("the save failed");
        state.PauseTiming();
        bench.restore();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CloudDownload(benchmark::State& state)
{
    runDownload(state, [](TessarinDataBaseWrapper& wrapper, std::size_t, const QVariantMap& record) {
        return wrapper.replaceRecordWithDictionary(record) == FacadeResult::Success;
    });
}
BENCHMARK(BM_CloudDownload)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CloudDownloadFloor(benchmark::State& state)
{
    runDownload(state, [](TessarinDataBaseWrapper& wrapper, std::size_t index, const QVariantMap& given) {
        QVariantMap record = given;
        return Access::createNewDBRecord(wrapper, record, Access::storedRecordAtIndex(wrapper, qsizetype(index)))
            != nullptr;
    });
}
BENCHMARK(BM_CloudDownloadFloor)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::runFacadeBenchmarks(argc, argv, benchFolder(), [] { benches().clear(); });
}
