// Shortcuts of the cloud passes, named for what they time (CloudSyncBench.cpp times the whole passes through HTTPS):
// BM_FacadeReplaceEveryRecord, the facade's synchronised replacement of every record of databases of 10,000 and
// 40,000 records: each stored record replaced by a newer copy
// of about 200 bytes from the other side (replaceRecordWithDictionary), then one save, as the cloud client does
// after a batch. Beside it the floor: the same records stored over the same items with the record writer alone, and
// one save. The download should take at most 3 times its floor, and the larger database at most 4.5 times the
// smaller one's time (no look-up by record id that walks the records).
//
// And writing a merged snapshot of 10,000 records of about 200 bytes back into a database that holds the same
// records, beside the floor of storing those records with the record writer into an empty database and saving once. The
// write-back should take at most 3 times the floor: it marks every record deleted, matches each snapshot record
// by its id (through an index, not a walk of the table per record) and stores it over its item, then saves once.
//
// And the merge engine's record merges on the snapshots of databases of 10,000 and 40,000 records a side: 90 per
// cent of the records the same on both sides, 5 per cent changed (the remote copies later) and 5 per cent new on
// each side, 1 per cent of the records deleted on the current side; the two-way merge (as a file session with
// another ".xml" file, no device) and the one-way merge into the current records. Beside them the floor: both
// record lists indexed by id and one pass of deep comparisons of the records with the same id. Each merge should
// take at most 3 times its floor, and the larger merge at most 4.5 times the smaller one's time. They run for a few
// seconds each: a single run of the larger merge mostly measures the allocator taking fresh pages from the system.
// These merge snapshots already in memory, without reading or writing a file: file_sync_bench times the Sync menu
// command on two files on disk.
//
// And the cloud rows on protected databases of 10,000 and 40,000 records, every item flagged for upload, without
// HTTPS, the answers' handling or the save: building the upload body (the "saveSyncDiff.php" rows of every category,
// type and record), and converting and applying a download of the same rows (the body's rows as "getSyncDiff.php" sends
// them, a minute newer, without the save that follows). Beside each the floor: enciphering and Base64-coding the same
// values under one key (deciphering and Base64-decoding them for the download). Each should take at most 3 times its
// floor, and the larger database at most 4.5 times the smaller one's time. Each runs once untimed first: that run pays
// for the heap's fresh pages, a cost a program that has run a while does not pay again.

#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "FacadeBenchSupport.h"
#include "cloud/CloudCells.h"
#include "cloud/CloudDownload.h"
#include "cloud/CloudUpload.h"
#include "facade/FacadeTestAccess.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/BlowfishWrapper.h"
#include "model/NSDataAdditions.h"
#include "portable/CTessarinDatabase.h"
#include "sync/SyncDictionaries.h"
#include "sync/TessarinDataBaseSync.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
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
#include <utility>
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

void BM_FacadeReplaceEveryRecord(benchmark::State& state)
{
    runDownload(state, [](TessarinDataBaseWrapper& wrapper, std::size_t, const QVariantMap& record) {
        return wrapper.replaceRecordWithDictionary(record) == FacadeResult::Success;
    });
}
BENCHMARK(BM_FacadeReplaceEveryRecord)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FacadeReplaceEveryRecordFloor(benchmark::State& state)
{
    runDownload(state, [](TessarinDataBaseWrapper& wrapper, std::size_t index, const QVariantMap& given) {
        QVariantMap record = given;
        return Access::createNewDBRecord(wrapper, record, Access::storedRecordAtIndex(wrapper, qsizetype(index)))
            != nullptr;
    });
}
BENCHMARK(BM_FacadeReplaceEveryRecordFloor)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// --- The record merges ---

// The current database as the merges ask it: the deleted ids, every record, nothing applied.
class MergeBenchSide : public SyncCurrentSide {
public:
    QVariantList deleted;
    QVariantList all;
    QVariantList readAllDeletedRecordsFromDB() override { return deleted; }
    QVariantList readAllIncludingDelRecordsFromDB() override { return all; }
    void replaceRecordWithDictionary(const QVariantMap&) override { }
    void setMSyncResultsArray(const QVariantList&) override { }
};

// The two snapshots of a merge of `records` records a side, made from the bench database.
struct MergeBench {
    QVariantMap current;
    QVariantMap remote;
    std::shared_ptr<MergeBenchSide> side = std::make_shared<MergeBenchSide>();

    explicit MergeBench(int records)
    {
        const QVariantList items = downloadBench(records).facade->mItems();
        const qsizetype shared = items.size() * 90 / 100;
        const qsizetype changed = items.size() * 5 / 100;
        QVariantList currentRecords;
        QVariantList remoteRecords;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QVariantMap record = items.at(i).toMap();
            currentRecords.append(record);
            if (i < shared) {
                remoteRecords.append(record);
            } else if (i < shared + changed) {
                QVariantMap edited = record;
                edited.insert(fieldKey(1), QStringLiteral("changed on the other side %1").arg(i));
                edited.insert(kItemTimestamp, record.value(kItemTimestamp).toDouble() + 60);
                remoteRecords.append(edited);
            } else {
                // New on the remote side: the record under an id the current side never had.
                QVariantMap added = record;
                const uint id = record.value(kRecordUniqueID).toUInt() + 100000000u;
                added.insert(kRecordUniqueID, id);
                remoteRecords.append(added);
                if (side->deleted.size() < items.size() / 100)
                    side->deleted.append(id);
            }
        }
        current = {{kSyncRecords, currentRecords}};
        remote = {{kSyncRecords, remoteRecords}};
        side->all = currentRecords;
    }
};

std::map<int, std::unique_ptr<MergeBench>>& mergeBenches()
{
    static std::map<int, std::unique_ptr<MergeBench>> made;
    return made;
}

MergeBench& mergeBench(int records)
{
    auto& entry = mergeBenches()[records];
    if (!entry)
        entry = std::make_unique<MergeBench>(records);
    return *entry;
}

void runMerge(benchmark::State& state, int mode)
{
    MergeBench& bench = mergeBench(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        QVariantMap current = bench.current;
        QVariantMap remote = bench.remote;
        TessarinDataBaseSync engine;
        engine.setCurrentSideForTesting(bench.side);
        state.ResumeTiming();
        (void)engine.syncDictionaryForIPhone(current, remote, mode, TessarinDataBaseSync::kLatestWins);
        benchmark::DoNotOptimize(current);
        state.PauseTiming();
        current.clear();
        remote.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TwoWayMergeOfSnapshots(benchmark::State& state)
{
    runMerge(state, TessarinDataBaseSync::kModeSynchronize);
}
BENCHMARK(BM_TwoWayMergeOfSnapshots)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_OneWayMergeOfSnapshots(benchmark::State& state)
{
    runMerge(state, TessarinDataBaseSync::kModeRemoteToCurrent);
}
BENCHMARK(BM_OneWayMergeOfSnapshots)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The floor: both lists indexed by id, then each remote record compared with the current one of its id.
void BM_MergeFloor(benchmark::State& state)
{
    MergeBench& bench = mergeBench(int(state.range(0)));
    const QVariantList currentRecords = bench.current.value(kSyncRecords).toList();
    const QVariantList remoteRecords = bench.remote.value(kSyncRecords).toList();
    for (auto _ : state) {
        QHash<qint64, qsizetype> currentIds;
        QHash<qint64, qsizetype> remoteIds;
        currentIds.reserve(currentRecords.size());
        remoteIds.reserve(remoteRecords.size());
        for (qsizetype i = 0; i < currentRecords.size(); ++i)
            currentIds.insert(currentRecords.at(i).toMap().value(kRecordUniqueID).toLongLong(), i);
        for (qsizetype i = 0; i < remoteRecords.size(); ++i)
            remoteIds.insert(remoteRecords.at(i).toMap().value(kRecordUniqueID).toLongLong(), i);
        int equal = 0;
        for (const QVariant& record : remoteRecords) {
            const auto found = currentIds.constFind(record.toMap().value(kRecordUniqueID).toLongLong());
            if (found != currentIds.cend() && SyncDictionaries::deepEqual(record, currentRecords.at(*found)))
                ++equal;
        }
        benchmark::DoNotOptimize(equal);
        benchmark::DoNotOptimize(remoteIds);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MergeFloor)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// --- The cloud rows ---

// A protected database of `records` records with every item flagged for upload, the copy of its file, the body its
// upload builds, the download of the same rows, and the values of both as the floors code them.
struct CloudRowsBench {
    std::string path;
    std::string pristine;
    QString password = QString::fromStdString(bench::kBenchPassword);
    std::unique_ptr<TessarinDataBaseWrapper> facade = std::make_unique<TessarinDataBaseWrapper>();
    QJsonObject download;
    // Every cell of the body as the text it codes, and whether it is enciphered.
    std::vector<std::pair<QString, bool>> values;
    // The same cells as the body carries them.
    std::vector<std::pair<QString, bool>> cells;

    explicit CloudRowsBench(int records)
    {
        path = benchFolder() + "/cloud-" + std::to_string(records) + ".tdb";
        pristine = path + ".pristine";
        bench::writeBenchDatabase(path, records, bench::kBenchPassword);
        open();
        if (facade->withOpenDatabase([](CTessarinDatabase& database) { return database.setCloudSyncFlag(); })
            != std::optional<OSErr>(DatabaseStatus::NoError))
            fail("the items could not be flagged");
        std::filesystem::copy_file(path, pristine, std::filesystem::copy_options::overwrite_existing);
        const std::optional<CloudUpload::Body> body = CloudUpload::buildBody(*facade, password);
        if (!body || body->json().value("records").toObject().value("data").toArray().size() != records)
            fail("the upload body does not hold every record");
        readCells(body->json());
        download = downloadOf(body->json());
    }

    static void fail(const char* why)
    {
        std::fprintf(stderr, "%s\n", why);
        std::exit(1);
    }

    void open()
    {
        facade->reloadDataFromDB(QFile::decodeName(path.c_str()));
        if (!facade->decryptWrapperWithPassword(password))
            fail("the bench database did not unlock");
    }

    // Closes the database, puts the file back as it was flagged and opens it again.
    void restore()
    {
        facade->cleanUpAll();
        std::filesystem::copy_file(pristine, path, std::filesystem::copy_options::overwrite_existing);
        open();
    }

    static bool isSecretColumn(const QString& name)
    {
        return name == QLatin1String("NAME") || name == QLatin1String("NOTES")
            || name.startsWith(QLatin1String("FIELD")) || name.startsWith(QLatin1String("VALUE"));
    }

    void readSection(const QJsonObject& section, const char* rowsMember, const char* columnsMember)
    {
        const QJsonArray columns = section.value(QLatin1String(columnsMember)).toArray();
        const BlowfishWrapper key(password);
        for (const QJsonValue& row : section.value(QLatin1String(rowsMember)).toArray()) {
            const QJsonArray rowCells = row.toArray();
            for (qsizetype i = 0; i < rowCells.size(); ++i) {
                const bool secret = isSecretColumn(columns.at(i).toString());
                const QString cell = rowCells.at(i).toString();
                cells.emplace_back(cell, secret);
                values.emplace_back(
                    secret ? CloudCells::readEnciphered(cell, key) : CloudCells::readPlain(cell), secret);
            }
        }
    }

    void readCells(const QJsonObject& body)
    {
        readSection(body.value("categories").toObject(), "data", "def");
        readSection(body.value("types").toObject(), "data", "def");
        readSection(body.value("records").toObject(), "data", "def");
        readSection(body.value("records").toObject(), "fieldArray", "fieldArrayDefArray");
    }

    // The body's rows as the service sends them back: a category row name first, every row a minute newer.
    static QJsonObject downloadOf(const QJsonObject& body)
    {
        const auto newer = [](QJsonArray rows, qsizetype timeColumn) {
            for (qsizetype i = 0; i < rows.size(); ++i) {
                QJsonArray row = rows.at(i).toArray();
                row[timeColumn] = CloudCells::timeStamp(CloudCells::readTimeStamp(row.at(timeColumn).toString()) + 60);
                rows[i] = row;
            }
            return rows;
        };
        QJsonArray categories;
        for (const QJsonValue& value : body.value("categories").toObject().value("data").toArray()) {
            const QJsonArray row = value.toArray();
            categories.append(QJsonArray{row.at(1), row.at(0), row.at(2), row.at(3)});
        }
        const QJsonObject records = body.value("records").toObject();
        return {{"types", QJsonObject{{"data", newer(body.value("types").toObject().value("data").toArray(), 14)}}},
            {"categories", QJsonObject{{"data", newer(categories, 2)}}},
            {"records",
                QJsonObject{{"data", newer(records.value("data").toArray(), 17)},
                    {"fieldArray", records.value("fieldArray")}}}};
    }
};

std::map<int, std::unique_ptr<CloudRowsBench>>& cloudRowsBenches()
{
    static std::map<int, std::unique_ptr<CloudRowsBench>> made;
    return made;
}

CloudRowsBench& cloudRowsBench(int records)
{
    auto& entry = cloudRowsBenches()[records];
    if (!entry)
        entry = std::make_unique<CloudRowsBench>(records);
    return *entry;
}

void BM_CloudUploadBodyBuildOnly(benchmark::State& state)
{
    CloudRowsBench& bench = cloudRowsBench(int(state.range(0)));
    // One build before the timed ones: the first pays for the heap's fresh pages, which a running program has.
    benchmark::DoNotOptimize(CloudUpload::buildBody(*bench.facade, bench.password));
    for (auto _ : state) {
        std::optional<CloudUpload::Body> body = CloudUpload::buildBody(*bench.facade, bench.password);
        if (!body) {
            state.SkipWithError("no upload body");
            break;
        }
        benchmark::DoNotOptimize(body);
        state.PauseTiming();
        body.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CloudUploadBodyBuildOnly)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

// The floor: every value of the body enciphered (when its column is) and Base64-coded under one key.
void BM_CloudUploadBodyBuildOnlyFloor(benchmark::State& state)
{
    CloudRowsBench& bench = cloudRowsBench(int(state.range(0)));
    const BlowfishWrapper key(bench.password);
    for (auto _ : state) {
        std::vector<QString> coded;
        coded.reserve(bench.values.size());
        for (const auto& [text, secret] : bench.values)
            coded.push_back(NSDataAdditions::base64Encoding(secret ? key.encryptString(text) : text.toUtf8()));
        benchmark::DoNotOptimize(coded);
        state.PauseTiming();
        coded = {};
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CloudUploadBodyBuildOnlyFloor)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

void BM_CloudDownloadRowsApplyOnly(benchmark::State& state)
{
    CloudRowsBench& bench = cloudRowsBench(int(state.range(0)));
    // One download before the timed ones, as for the upload body.
    (void)CloudDownload::applyDownload(*bench.facade, bench.download, bench.password);
    bench.restore();
    for (auto _ : state) {
        const CloudDownload::Applied applied =
            CloudDownload::applyDownload(*bench.facade, bench.download, bench.password);
        if (applied.refused != 0 || applied.applied < state.range(0)) {
            state.SkipWithError("a row was not applied");
            break;
        }
        state.PauseTiming();
        bench.restore();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CloudDownloadRowsApplyOnly)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

// The floor: every cell of the same rows Base64-decoded and (when its column is enciphered) deciphered under one key.
void BM_CloudDownloadRowsApplyOnlyFloor(benchmark::State& state)
{
    CloudRowsBench& bench = cloudRowsBench(int(state.range(0)));
    const BlowfishWrapper key(bench.password);
    for (auto _ : state) {
        std::vector<QString> read;
        read.reserve(bench.cells.size());
        for (const auto& [cell, secret] : bench.cells) {
            const QByteArray bytes = NSDataAdditions::dataWithBase64EncodedString(cell);
            read.push_back(secret ? key.decryptString(bytes) : QString::fromUtf8(bytes));
        }
        benchmark::DoNotOptimize(read);
        state.PauseTiming();
        read = {};
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CloudDownloadRowsApplyOnlyFloor)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

} // namespace

int main(int argc, char** argv)
{
    return bench::runFacadeBenchmarks(argc, argv, benchFolder(), [] {
        mergeBenches().clear();
        benches().clear();
        cloudRowsBenches().clear();
    });
}
