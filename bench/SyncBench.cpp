// A cloud download applied to databases of 10,000 and 40,000 records: each stored record replaced by a newer copy
// of about 200 bytes from the other side (replaceRecordWithDictionary), then one save, as the cloud client does
// after a batch. Beside it the floor: the same records stored over the same items with the record writer alone, and
// one save. The download should take at most 3 times its floor, and the larger database at most 4.5 times the
// smaller one's time (no look-up by record id that walks the records).
//
// And writing a merged snapshot of 10,000 records of about 200 bytes back into a database that holds the same
// records, beside the floor of storing those records with the record writer into an empty database and saving once. The
// write-back should take at most 3 times the floor: it marks every record deleted, matches each snapshot record
// by its id (through an index, not a walk of the table per record) and stores it over its item, then saves once.

#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "FacadeBenchSupport.h"
#include "facade/FacadeTestAccess.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"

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

constexpr int kWriteBackRecords = 10000;

// Record `number`: ten fields and a note, about 200 bytes in all.
QVariantMap writeBackRecord(int number)
{
    const QString tag = QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
    const QString fields[kFieldCount] = {
        QStringLiteral("Account %1 at the bank").arg(tag),
        QStringLiteral("user.%1@example.org").arg(tag),
        QStringLiteral("pw-%1-Zq8!kLm2#Rt").arg(tag),
        QStringLiteral("https://login.example.org/%1").arg(tag),
        QStringLiteral("Branch %1").arg(tag),
        QStringLiteral("+1 555 01%1").arg(tag),
        QString(),
        QString(),
        QString(),
        QStringLiteral("2024-05-01 10:00:00 +0000"),
    };
    QVariantMap record{{kRecordTypeUID, kUnfiledUIDText}, {kRecordCategoryUID, kUnfiledUIDText},
        {kRecordNote, QStringLiteral("Opened %1, renew yearly").arg(tag)}};
    for (int i = 0; i < kFieldCount; ++i)
        record.insert(fieldKey(i), fields[i]);
    return record;
}

// A facade on a new, empty database file at the path (an earlier file there is removed first).
std::unique_ptr<TessarinDataBaseWrapper> emptyDatabase(const std::string& path)
{
    std::filesystem::remove(path);
    return TessarinDataBaseWrapper::initWithFilePath(QFile::decodeName(path.c_str()));
}

// Stores the records with the record writer and saves once; whether every record was stored and saved.
bool storeWithTheWriter(TessarinDataBaseWrapper& facade, int records)
{
    for (int i = 0; i < records; ++i) {
        QVariantMap record = writeBackRecord(i);
        if (!TessarinDataBaseWrapperTestAccess::createNewRecord(facade, record))
            return false;
    }
    return facade.saveToDataBase() == FacadeResult::Success;
}

void failWith(benchmark::State& state, const char* message)
{
    state.SkipWithError(message);
}

// The floor: the records stored one by one with the writer into an empty database, and one save.
void BM_WriteBackFloor(benchmark::State& state)
{
    const int records = int(state.range(0));
    const std::string path = benchFolder() + "/floor.tdb";
    for (auto _ : state) {
        state.PauseTiming();
        auto facade = emptyDatabase(path);
        state.ResumeTiming();
        if (!storeWithTheWriter(*facade, records)) {
            failWith(state, "the writer did not store every record");
            break;
        }
        state.PauseTiming();
        facade.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * records);
}

// The write-back of a snapshot of the same records into a private instance on the database that holds them.
void BM_WriteBack(benchmark::State& state)
{
    const int records = int(state.range(0));
    const std::string path = benchFolder() + "/write-back.tdb";
    auto facade = emptyDatabase(path);
    if (!storeWithTheWriter(*facade, records)) {
        failWith(state, "the database could not be made");
        return;
    }
    facade->reloadData();
    const QVariantMap snapshot = facade->databaseContentdCopy(TessarinDataBaseWrapper::kLeaveOutUnfiled);
    const QString location = QFile::decodeName(path.c_str());
    for (auto _ : state) {
        if (facade->writeNewDatabase(snapshot, location) != FacadeResult::Success) {
            failWith(state, "the write-back failed");
            break;
        }
    }
    facade->reloadData();
    if (facade->mItems().size() != records)
        failWith(state, "the write-back lost records");
    state.SetItemsProcessed(state.iterations() * records);
}

BENCHMARK(BM_WriteBackFloor)->Arg(kWriteBackRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBack)->Arg(kWriteBackRecords)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runFacadeBenchmarks(argc, argv, benchFolder(), [] { benches().clear(); });
}
