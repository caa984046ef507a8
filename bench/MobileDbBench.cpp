// The mobile database of a device synchronisation on phone files of the bench database's 10,000 and 40,000 records,
// protected by a password: opening, the password check, loading and the snapshot; and the rewrite of the whole
// file from that snapshot (the desktop-overrides mode). Beside each the floor: the same rows read by one SELECT and
// their texts deciphered, or enciphered and inserted by one prepared statement in one transaction. Each should take
// at most 3 times its floor, and 40,000 records at most 4.5 times the time of 10,000.

#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "FacadeBenchSupport.h"
#include "model/BlowfishWrapper.h"
#include "support/MobileDbBuilder.h"
#include "sync/TSNDataBase.h"

#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

const QString kMobileBenchPassword = QStringLiteral("bench password");

// The record table's text columns, in the order the floor reads and writes them.
constexpr const char* kMobileBenchTextColumns[] = {"VALUE1", "VALUE2", "VALUE3", "VALUE4", "VALUE5", "VALUE6", "VALUE7",
    "VALUE8", "VALUE9", "VALUE10", "NOTES", "ATTACHMENTNAME", "ATTACHMENTNPASSKEY"};

QString mobileBenchUID(const dbimage::UIDBytes& uid)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(uid.data()), qsizetype(uid.size())).toHex().toUpper());
}

QString mobileBenchString(const dbimage::Item& item, std::size_t index)
{
    return index < item.strings.size() ? QString::fromStdString(item.strings[index]) : QString();
}

// The bench database's categories, types and records as a phone's file describes them.
MobileDbBuilder mobileBenchBuilder(int records)
{
    MobileDbBuilder builder;
    builder.version = 13;
    builder.password = kMobileBenchPassword;
    int customNumber = 0;
    for (const dbimage::Item& item : bench::benchImage(records).items) {
        if (item.kind == kDBKindCategory) {
            builder.categories.push_back({mobileBenchUID(item.uid), mobileBenchString(item, 0), item.timestamp});
            continue;
        }
        if (item.kind == kDBKindType) {
            MobileDbBuilder::Type type{mobileBenchUID(item.uid), mobileBenchString(item, 0), item.iconNumber,
                item.fieldMask, {}, item.timestamp};
            for (std::size_t i = 0; i < type.labels.size(); ++i)
                type.labels[i] = mobileBenchString(item, i + 1);
            builder.types.push_back(type);
            continue;
        }
        MobileDbBuilder::Record record;
        record.uid = mobileBenchUID(item.uid);
        record.duid = item.recordNumber;
        record.palm = item.palmUID;
        record.categoryUid = mobileBenchUID(item.categoryUID);
        record.typeUid = mobileBenchUID(item.typeUID);
        for (std::size_t i = 0; i < record.values.size(); ++i)
            record.values[i] = mobileBenchString(item, i);
        record.notes = mobileBenchString(item, 10);
        record.attachmentName = mobileBenchString(item, 11);
        record.attachmentKey = mobileBenchString(item, 12);
        record.stamp = item.timestamp;
        if (item.strings.size() > 13) {
            MobileDbBuilder::Type custom{QStringLiteral("CC%1").arg(++customNumber, 14, 10, QLatin1Char('0')),
                QStringLiteral("Own"), 1, 2, {}, 0};
            for (std::size_t i = 0; i < custom.labels.size(); ++i)
                custom.labels[i] = mobileBenchString(item, 13 + i);
            builder.customTypes.push_back(custom);
            record.customised = true;
            record.customTypeUid = custom.uid;
        }
        builder.records.push_back(record);
    }
    return builder;
}

void mobileBenchFail(const char* message)
{
    std::fprintf(stderr, "%s\n", message);
    std::exit(1);
}

std::string mobileBenchFolder()
{
    static const std::string folder = bench::makeTemporaryFolder("mobile-db-bench");
    return folder;
}

// The phone file of `records` records, and the copy every measured step starts from.
struct MobileBenchFile {
    std::string path;
    std::string pristine;

    explicit MobileBenchFile(int records)
    {
        path = mobileBenchFolder() + "/" + std::to_string(records) + ".db";
        pristine = path + ".pristine";
        if (!mobileBenchBuilder(records).write(QString::fromStdString(pristine)))
            mobileBenchFail("could not write the phone file");
        restore();
    }
    void restore() const
    {
        std::filesystem::copy_file(pristine, path, std::filesystem::copy_options::overwrite_existing);
    }
    QString qPath() const { return QFile::decodeName(path.c_str()); }
};

std::map<int, std::unique_ptr<MobileBenchFile>>& mobileBenchFiles()
{
    static std::map<int, std::unique_ptr<MobileBenchFile>> files;
    return files;
}

MobileBenchFile& mobileBenchFile(int records)
{
    auto& file = mobileBenchFiles()[records];
    if (!file)
        file = std::make_unique<MobileBenchFile>(records);
    return *file;
}

// An instance on the file, checked, deciphered and loaded.
std::unique_ptr<TSNDataBase> mobileBenchOpen(const MobileBenchFile& file)
{
    auto db = std::make_unique<TSNDataBase>();
    if (db->initDataBase(file.qPath()) != TSNDataBase::kDone
        || db->decryptUsingPassword(kMobileBenchPassword) != TSNDataBase::kDone)
        return nullptr;
    return db;
}

sqlite3* mobileBenchConnection(const MobileBenchFile& file)
{
    sqlite3* connection = nullptr;
    if (sqlite3_open(file.path.c_str(), &connection) != SQLITE_OK)
        mobileBenchFail("could not open the phone file");
    return connection;
}

void BM_MobileOpenLoadSnapshot(benchmark::State& state)
{
    const MobileBenchFile& file = mobileBenchFile(int(state.range(0)));
    for (auto _ : state) {
        auto db = mobileBenchOpen(file);
        if (!db) {
            state.SkipWithError("the file did not load");
            break;
        }
        const QVariantMap content = db->databaseContentCopy();
        if (content.value(QStringLiteral("Records")).toList().size() != state.range(0)) {
            state.SkipWithError("the snapshot misses records");
            break;
        }
        benchmark::DoNotOptimize(content);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MobileOpenLoadSnapshot)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of loading: the record rows read by one SELECT and every text deciphered.
void BM_MobileOpenLoadSnapshotFloor(benchmark::State& state)
{
    const MobileBenchFile& file = mobileBenchFile(int(state.range(0)));
    const BlowfishWrapper cipher(kMobileBenchPassword);
    for (auto _ : state) {
        sqlite3* connection = mobileBenchConnection(file);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(connection, "select * from RECORDSTABLE", -1, &statement, nullptr);
        const int columns = sqlite3_column_count(statement);
        qint64 rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ++rows;
            for (int column = 0; column < columns; ++column) {
                const int bytes = sqlite3_column_bytes(statement, column);
                if (sqlite3_column_type(statement, column) == SQLITE_BLOB && bytes > 0)
                    benchmark::DoNotOptimize(cipher.decryptString(
                        QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)), bytes)));
            }
        }
        sqlite3_finalize(statement);
        sqlite3_close(connection);
        if (rows != state.range(0)) {
            state.SkipWithError("the floor misses records");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MobileOpenLoadSnapshotFloor)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MobileWriteNewDatabase(benchmark::State& state)
{
    const MobileBenchFile& file = mobileBenchFile(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        file.restore();
        auto db = mobileBenchOpen(file);
        if (!db) {
            state.SkipWithError("the file did not load");
            break;
        }
        const QVariantMap content = db->databaseContentCopy();
        state.ResumeTiming();
        if (db->writeNewDatabase(content) != TSNDataBase::kDone) {
            state.SkipWithError("the rewrite failed");
            break;
        }
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MobileWriteNewDatabase)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of the rewrite: the record rows emptied, then the same records' texts enciphered and inserted by one
// prepared statement in one transaction.
void BM_MobileWriteNewDatabaseFloor(benchmark::State& state)
{
    const int records = int(state.range(0));
    const MobileBenchFile& file = mobileBenchFile(records);
    const MobileDbBuilder builder = mobileBenchBuilder(records);
    const BlowfishWrapper cipher(kMobileBenchPassword);
    std::string insert = "insert into RECORDSTABLE (UID, DUID, PALMUID, CATEGORYUID, TYPEUID, DATESTAMP";
    for (const char* column : kMobileBenchTextColumns)
        insert += std::string(", ") + column;
    insert += ") values (?, ?, ?, ?, ?, ?";
    for (std::size_t i = 0; i < std::size(kMobileBenchTextColumns); ++i)
        insert += ", ?";
    insert += ")";
    for (auto _ : state) {
        state.PauseTiming();
        file.restore();
        state.ResumeTiming();
        sqlite3* connection = mobileBenchConnection(file);
        sqlite3_exec(connection, "begin exclusive transaction", nullptr, nullptr, nullptr);
        sqlite3_exec(connection, "delete from RECORDSTABLE", nullptr, nullptr, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(connection, insert.c_str(), -1, &statement, nullptr);
        bool stored = true;
        for (const MobileDbBuilder::Record& record : builder.records) {
            const QByteArray uid = record.uid.toLatin1();
            const QByteArray category = record.categoryUid.toLatin1();
            const QByteArray type = record.typeUid.toLatin1();
            sqlite3_bind_text(statement, 1, uid.constData(), int(uid.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(statement, 2, record.duid);
            sqlite3_bind_int64(statement, 3, record.palm);
            sqlite3_bind_text(statement, 4, category.constData(), int(category.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 5, type.constData(), int(type.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(statement, 6, record.stamp);
            const QString texts[] = {record.values[0], record.values[1], record.values[2], record.values[3],
                record.values[4], record.values[5], record.values[6], record.values[7], record.values[8],
                record.values[9], record.notes, record.attachmentName, record.attachmentKey};
            int at = 7;
            for (const QString& text : texts) {
                const QByteArray enciphered = cipher.encryptString(text);
                sqlite3_bind_blob(statement, at++, enciphered.constData(), int(enciphered.size()), SQLITE_TRANSIENT);
            }
            stored = stored && sqlite3_step(statement) == SQLITE_DONE;
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
        sqlite3_exec(connection, "commit transaction", nullptr, nullptr, nullptr);
        sqlite3_close(connection);
        if (!stored) {
            state.SkipWithError("the floor did not store every record");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_MobileWriteNewDatabaseFloor)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::runFacadeBenchmarks(argc, argv, mobileBenchFolder(), [] { mobileBenchFiles().clear(); });
}
