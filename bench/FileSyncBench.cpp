// The Sync menu command through the real controller and windows on the offscreen platform: the file-to-file sync
// sheet comes up and its Sync Now runs over one other database file on disk under the same password, merging both
// ways, so both files are read, merged and written; the bench presses OK once the run is done and the window shows
// the merged records. The open database has 10,000 or 40,000 records.
// - BM_MenuSyncFilesNow: the other file is a copy of the open one, edited elsewhere by the application: one in twenty
//   of its records changed there and as many added, through the facade's own calls for editing and adding a record.
//   The command is timed from the menu item to the list painted again after OK, beside the floor of reading both
//   files once, one Blowfish pass over their bytes and one flushed write of both files' new bytes.
// - BM_MenuSyncFilesNowFlagsDifferInEveryRecord: the same, but the other file was written whole from a snapshot of
//   the open one (with the same changes and additions), which leaves every record of it marked edited and for the
//   cloud where the open file's are not: every record differs in its flags.
// Each should take at most 3 times its floor, and the larger database at most 4.5 times the smaller one's time.
// Run under `taskset -c 2,3` (two cores) and on every core.
//
// Counters: floor_ms, x_floor (the command's time over the floor's) and us_per_record.

#include "BenchSupport.h"
#include "FacadeBenchSupport.h"
#include "ShownMainWindow.h"

#include "app/DeviceSync.h"
#include "app/TKController.h"
#include "app/TKDatabaseSyncWindowController.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/TSNUID.h"
#include "portable/Blowfish.h"
#include "sync/TessarinDataBaseSync.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::string benchFolder()
{
    static const std::string folder = bench::makeTemporaryFolder("file-sync-bench");
    return folder;
}

enum class OtherFile { EditedCopy, WrittenFromSnapshot };

// The changed and added records' texts.
QString changedText(qsizetype i)
{
    return QStringLiteral("changed on the other side %1").arg(i);
}

QString addedText(qsizetype i)
{
    return QStringLiteral("added on the other side %1").arg(i);
}

[[noreturn]] void otherFileFailed(const char* why)
{
    std::fprintf(stderr, "the other file: %s\n", why);
    std::exit(1);
}

std::unique_ptr<TessarinDataBaseWrapper> unlockedOther(const std::string& path)
{
    auto other = TessarinDataBaseWrapper::initWithFilePath(QFile::decodeName(path.c_str()));
    if (!other->decryptWrapperWithPassword(QString::fromStdString(bench::kBenchPassword)))
        otherFileFailed("could not be unlocked");
    return other;
}

// A copy edited by the application: one in twenty records changed (stamped now, as the details view stamps an edit)
// and one in twenty added, each saved as the application saves it. The copy is edited in memory-backed storage,
// where a save costs no disk flush, and then moved beside the open file.
void editCopy(const std::string& path, int records)
{
    const std::string edited =
        "/dev/shm/" + std::filesystem::path(benchFolder()).filename().string() + "-" + std::to_string(records) + ".tdb";
    std::filesystem::copy_file(path, edited, std::filesystem::copy_options::overwrite_existing);
    {
        auto other = unlockedOther(edited);
        const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
        for (qsizetype i = 0; i < records; i += 20) {
            QVariantMap record;
            QVariantMap added;
            if (other->propertiesofItem(std::uint32_t(i), &record) != FacadeResult::Success
                || other->propertiesofItem(std::uint32_t(i + 1 < records ? i + 1 : i), &added) != FacadeResult::Success)
                otherFileFailed("a record could not be read");
            record.insert(fieldKey(1), changedText(i));
            record.insert(kItemTimestamp, now);
            if (other->replaceItem(record, std::uint32_t(i), false) != FacadeResult::Success)
                otherFileFailed("a record could not be changed");
            added.insert(fieldKey(0), addedText(i));
            if (other->addNewItem(added) != FacadeResult::Success)
                otherFileFailed("a record could not be added");
        }
    }
    std::filesystem::copy_file(edited, path, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(edited);
}

// The same changes and additions written over the whole file from a snapshot of it.
void writeFromSnapshot(const std::string& path)
{
    auto other = unlockedOther(path);
    QVariantMap content = other->databaseContentdCopy(TessarinDataBaseWrapper::kLeaveOutUnfiled);
    QVariantList items = content.value(kSyncRecords).toList();
    const qsizetype existing = items.size();
    for (qsizetype i = 0; i < existing; i += 20) {
        QVariantMap edited = items.at(i).toMap();
        edited.insert(fieldKey(1), changedText(i));
        edited.insert(kItemTimestamp, edited.value(kItemTimestamp).toDouble() + 3600);
        items[i] = edited;
        // A record of its own, as the application makes one: a new id and a new item UID.
        QVariantMap added = items.at(i + 1 < existing ? i + 1 : i).toMap();
        added.insert(kRecordUniqueID, added.value(kRecordUniqueID).toUInt() + 100000000u);
        added.insert(kItemUID, TSNUID::uniqueUID());
        added.insert(fieldKey(0), addedText(i));
        items.append(added);
    }
    content.insert(kSyncRecords, items);
    if (other->writeNewDatabase(content, QFile::decodeName(path.c_str())) != FacadeResult::Success)
        otherFileFailed("could not be written");
}

// The other database file of `records` records as it is before each run, made once from the bench database.
const std::string& otherFilePristine(int records, OtherFile kind)
{
    static std::map<std::pair<int, OtherFile>, std::string> made;
    std::string& path = made[{records, kind}];
    if (!path.empty())
        return path;
    path = benchFolder() + "/other-" + std::to_string(records)
        + (kind == OtherFile::EditedCopy ? "-edited.tdb" : "-snapshot.tdb");
    std::filesystem::copy_file(
        bench::mainWindowDatabase(benchFolder(), records), path, std::filesystem::copy_options::overwrite_existing);
    if (kind == OtherFile::EditedCopy)
        editCopy(path, records);
    else
        writeFromSnapshot(path);
    return path;
}

// The window, and the sheet's OK pressed as soon as its run is done. The press waits for the run's end rather than
// polling for it: a timer always due would keep the main thread busy beside the merge and time the bench itself.
class FileSyncBenchWindow {
public:
    FileSyncBenchWindow()
        : shown(benchFolder())
    {
        TKDatabaseSyncWindowController& sheet = shown.controller().deviceSync().sharedDatabaseSyncController();
        QObject::connect(
            &sheet, &TKDatabaseSyncWindowController::runFinished, &sheet,
            [&sheet] {
                if (sheet.isVisible() && !sheet.isRunning())
                    sheet.mOKButton->click();
            },
            Qt::QueuedConnection);
    }

    bench::ShownMainWindow shown;

    // The window over fresh copies of both files, unlocked, with the other file the one row of the sheet's list.
    bool reopen(int records, OtherFile kind, const QString& other)
    {
        QFile::remove(other);
        if (!QFile::copy(QFile::decodeName(otherFilePristine(records, kind).c_str()), other))
            return false;
        shown.openLocked(records, true);
        if (!shown.unlockAndPaint())
            return false;
        const QVariantMap entry{{QStringLiteral("SyncFile"), other}, {QStringLiteral("SyncFileState"), true},
            {QStringLiteral("ModeState"), TessarinDataBaseSync::kModeSynchronize},
            {QStringLiteral("ConflictState"), TessarinDataBaseSync::kLatestWins}, {QStringLiteral("StartUpState"), 0},
            {QStringLiteral("ExitState"), 0}};
        return shown.facade().setDatasynchDetails({entry}) == FacadeResult::Success && shown.listedRows() == records;
    }
};

FileSyncBenchWindow* windowMade = nullptr;

FileSyncBenchWindow& syncWindow()
{
    if (windowMade == nullptr)
        windowMade = new FileSyncBenchWindow();
    return *windowMade;
}

// The floor: one read() of each input, one Blowfish pass over all their bytes, one flushed write() of each output's
// bytes.
double fileSyncFloor(const std::vector<std::string>& inputs, const std::vector<std::size_t>& outputBytes)
{
    static const BLOWFISH_CTX key = [] {
        BLOWFISH_CTX made{};
        Blowfish_Init(
            &made, reinterpret_cast<const std::uint8_t*>(bench::kBenchPassword.data()), bench::kBenchPassword.size());
        return made;
    }();
    std::vector<bench::FloorBuffer> in;
    for (const std::string& input : inputs) {
        const std::size_t size = std::filesystem::file_size(input);
        in.emplace_back(size + kBlowfishPieceSize);
        in.back().size = size;
    }
    std::vector<bench::FloorBuffer> out;
    for (const std::size_t size : outputBytes)
        out.emplace_back(size);
    const std::string written = benchFolder() + "/floor.out";

    const auto start = std::chrono::steady_clock::now();
    bool whole = true;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        whole = bench::readFileOnce(inputs[i], in[i]) && whole;
        for (std::size_t offset = 0; offset < in[i].size; offset += kBlowfishPieceSize) {
            const auto piece =
                static_cast<std::uint16_t>(std::min<std::size_t>(kBlowfishPieceSize, in[i].size - offset));
            Blowfish(&key, in[i].bytes.get() + offset, piece, 0);
        }
    }
    for (std::size_t i = 0; i < outputBytes.size(); ++i) {
        const int fd = open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        whole = whole && fd >= 0
            && write(fd, out[i].bytes.get(), outputBytes[i]) == static_cast<ssize_t>(outputBytes[i]) && fsync(fd) == 0;
        if (fd >= 0)
            close(fd);
    }
    benchmark::DoNotOptimize(whole);
    return bench::secondsSince(start);
}

void menuSyncFilesNow(benchmark::State& state, OtherFile kind)
{
    const int records = static_cast<int>(state.range(0));
    const int merged = records + (records + 19) / 20;
    FileSyncBenchWindow& bench = syncWindow();
    const QString other = QFile::decodeName((benchFolder() + "/other.tdb").c_str());
    double took = 0;
    double floor = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!bench.reopen(records, kind, other)) {
            state.SkipWithError("the files could not be opened");
            break;
        }
        const std::string current = bench.shown.databasePath().toStdString();
        const std::vector<std::string> inputs{current, other.toStdString()};
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        bench.shown.controller().deviceSync().syncDatabaseFiles();
        bench.shown.paint();
        const double once = bench::secondsSince(start);
        state.SetIterationTime(once);
        took += once;
        if (bench.shown.facade().numberOfRecords() != merged || bench.shown.listedRows() != merged) {
            state.SkipWithError("the merge did not bring every record");
            break;
        }
        floor += fileSyncFloor(
            inputs, {std::filesystem::file_size(current), std::filesystem::file_size(other.toStdString())});
    }
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["floor_ms"] = floor * 1e3 / iterations;
    state.counters["x_floor"] = floor > 0 ? took / floor : 0;
    state.counters["us_per_record"] = took * 1e6 / iterations / double(records);
}

void BM_MenuSyncFilesNow(benchmark::State& state)
{
    menuSyncFilesNow(state, OtherFile::EditedCopy);
}
BENCHMARK(BM_MenuSyncFilesNow)->Arg(10000)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MenuSyncFilesNowFlagsDifferInEveryRecord(benchmark::State& state)
{
    menuSyncFilesNow(state, OtherFile::WrittenFromSnapshot);
}
BENCHMARK(BM_MenuSyncFilesNowFlagsDifferInEveryRecord)
    ->Arg(10000)
    ->Arg(40000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return bench::runFacadeBenchmarks<QApplication>(argc, argv, benchFolder(), [] {
        delete windowMade;
        windowMade = nullptr;
    });
}
