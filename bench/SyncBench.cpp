// Writing a merged snapshot of 10,000 records of about 200 bytes back into a database that holds the same records,
// beside the floor of storing those records with the record writer into an empty database and saving once. The
// write-back should take at most 3 times the floor: it marks every record deleted, matches each snapshot record
// by its id (through an index, not a walk of the table per record) and stores it over its item, then saves once.

#include "BenchSupport.h"
#include "FacadeBenchSupport.h"
#include "facade/FacadeTestAccess.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"

#include <QFile>
#include <QString>
#include <QVariantMap>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kWriteBackRecords = 10000;

std::string writeBackFolder()
{
    static const std::string folder = bench::makeTemporaryFolder("sync-bench");
    return folder;
}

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
void BM_WriterFloor(benchmark::State& state)
{
    const int records = int(state.range(0));
    const std::string path = writeBackFolder() + "/floor.tdb";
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
    const std::string path = writeBackFolder() + "/write-back.tdb";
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

BENCHMARK(BM_WriterFloor)->Arg(kWriteBackRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBack)->Arg(kWriteBackRecords)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runFacadeBenchmarks(argc, argv, writeBackFolder());
}
