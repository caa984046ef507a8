// The File menu's exchange commands through the real controller and windows on the offscreen platform, over a
// protected database of 10,000 and 40,000 records, the file panel and the password sheet answered by the bench:
// - BM_MenuImportCSV: the CSV import command into a database without records, a comma-separated export of the
//   database of that size chosen (the import, reading the lists again, the save, the window's refresh, the
//   imported-items panel and the search for duplicates that follows it), beside the floor of reading the chosen
//   file once, one Blowfish pass over the saved database's bytes and one flushed write of them;
// - BM_MenuExportQRF: the qRF export command (the zipped archive without attachments) of the whole database in the
//   column view, and BM_MenuExportSQRF the sQRF export command, each beside the floor of reading the database file
//   once, deciphering it in one Blowfish pass, enciphering the exported file's bytes in one pass and one flushed
//   write of them.
// Each should take at most 3 times its floor, and the larger database at most 4.5 times the smaller one's time.
// Run under `taskset -c 6,7` (two cores) and on every core.
//
// Counters: floor_ms, x_floor (the command's time over the floor's) and us_per_record.

#include "BenchSupport.h"
#include "FacadeBenchSupport.h"
#include "ShownMainWindow.h"

#include "app/ImportExportPanels.h"
#include "app/MainWindow.h"
#include "app/MenuItemTags.h"
#include "app/TKController.h"
#include "exchange/FacadeExchange.h"
#include "portable/Blowfish.h"
#include "support/FakeAlertPresenter.h"
#include "support/FakeFilePanels.h"
#include "widgets/ModalSession.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The tags of the qRF export without attachments and of the sQRF export, which have no constants of their own.
constexpr int kMenuBenchQRFExportTag = 1071;
constexpr int kMenuBenchSQRFExportTag = 1073;

std::string benchFolder()
{
    static const std::string folder = bench::makeTemporaryFolder("menu-exchange-bench");
    return folder;
}

QString outputPath(const char* name)
{
    return QDir(QFile::decodeName(benchFolder().c_str())).filePath(QString::fromLatin1(name));
}

// The window, the scripted file panels and alerts, and the answers to the password sheet and the imported-items
// panel, given whenever one of them runs modally.
class MenuBenchWindow {
public:
    MenuBenchWindow()
        : shown(benchFolder())
    {
        QObject::connect(&m_answerer, &QTimer::timeout, [] { answerModalPanel(); });
        m_answerer.start(0);
    }

    bench::ShownMainWindow shown;
    FakeFilePanels panels;
    FakeAlertPresenter alerts;

    // The window over a fresh copy of the database of `records` records, unlocked, in the column view with nothing
    // ticked: the exports take every record.
    bool reopen(int records)
    {
        shown.openLocked(records, true);
        if (!shown.unlockAndPaint())
            return false;
        shown.controller().changeView(MainWindow::kColumnView);
        shown.paint();
        return shown.listedRows() == records;
    }

    // Whether the command since the last call showed one alert, saying the export succeeded.
    bool succeeded()
    {
        const qsizetype shownBefore = std::exchange(m_alertsSeen, alerts.alerts().size());
        return m_alertsSeen == shownBefore + 1
            && alerts.alerts().last().message == QStringLiteral("Export completed successfully.");
    }

private:
    static void answerModalPanel()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible())
            return;
        auto* panel = qobject_cast<ExchangePanel*>(modal);
        if (panel == nullptr) {
            // The duplicates sheet after an import: "No", the records stay.
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            return;
        }
        const QString password = QString::fromStdString(bench::kBenchPassword);
        for (const char* field : {"mqrfExportNewPasswordField", "mqrfExportConfirmPasswordField"}) {
            if (auto* edit = panel->findChild<QLineEdit*>(QString::fromLatin1(field)))
                edit->setText(password);
        }
        panel->okButton()->click();
    }

    QTimer m_answerer;
    qsizetype m_alertsSeen = 0;
};

MenuBenchWindow* menuWindowMade = nullptr;

MenuBenchWindow& menuWindow()
{
    if (menuWindowMade == nullptr)
        menuWindowMade = new MenuBenchWindow();
    return *menuWindowMade;
}

// Runs what the event loop holds until no modal panel is left (the imported-items panel the import posts) and three
// passes in a row found none. Each pass handles what is pending once: with a time limit instead, the answering
// timer, always due, would keep a pass spinning to its limit and the bench would time its own timer.
void settleMenuPanels()
{
    int quietPasses = 0;
    for (int pass = 0; pass < 100000 && quietPasses < 3; ++pass) {
        QApplication::processEvents();
        quietPasses = ModalSession::depth() > 0 ? 0 : quietPasses + 1;
    }
}

// The floor: one read() of `input`, deciphering its bytes in one Blowfish pass when `decipher` is set, one pass
// enciphering `outputBytes` bytes and one flushed write() of them.
double exchangeFloor(const std::string& input, bool decipher, std::size_t outputBytes)
{
    static const BLOWFISH_CTX key = [] {
        BLOWFISH_CTX made{};
        Blowfish_Init(
            &made, reinterpret_cast<const std::uint8_t*>(bench::kBenchPassword.data()), bench::kBenchPassword.size());
        return made;
    }();
    const std::size_t inputBytes = std::filesystem::file_size(input);
    bench::FloorBuffer in(inputBytes + kBlowfishPieceSize);
    in.size = inputBytes;
    bench::FloorBuffer out(outputBytes + kBlowfishPieceSize);
    const std::string written = benchFolder() + "/floor.out";

    const auto start = std::chrono::steady_clock::now();
    bool whole = bench::readFileOnce(input, in);
    const auto cipher = [](std::uint8_t* bytes, std::size_t length, std::uint8_t direction) {
        for (std::size_t offset = 0; offset < length; offset += kBlowfishPieceSize) {
            const auto piece = static_cast<std::uint16_t>(std::min<std::size_t>(kBlowfishPieceSize, length - offset));
            Blowfish(&key, bytes + offset, piece, direction);
        }
    };
    if (decipher)
        cipher(in.bytes.get(), inputBytes, 0);
    cipher(out.bytes.get(), outputBytes, 1);
    const int fd = open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    whole = whole && fd >= 0 && write(fd, out.bytes.get(), outputBytes) == static_cast<ssize_t>(outputBytes)
        && fsync(fd) == 0;
    if (fd >= 0)
        close(fd);
    benchmark::DoNotOptimize(whole);
    return bench::secondsSince(start);
}

void reportAgainstFloor(benchmark::State& state, double took, double floor)
{
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["floor_ms"] = floor * 1e3 / iterations;
    state.counters["x_floor"] = floor > 0 ? took / floor : 0;
    state.counters["us_per_record"] = took * 1e6 / iterations / double(state.range(0));
}

void BM_MenuImportCSV(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    MenuBenchWindow& bench = menuWindow();
    const QString csv = outputPath("import.csv");
    if (!bench.reopen(records)
        || FacadeExchange(bench.shown.facade()).exportAsCSVFile(nullptr, true, csv) != FacadeExchange::kSuccess) {
        state.SkipWithError("the CSV file could not be made");
        return;
    }
    double took = 0;
    double floor = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!bench.reopen(0)) {
            state.SkipWithError("unlock failed");
            break;
        }
        state.ResumeTiming();
        bench.panels.answerNext(csv);
        const auto start = std::chrono::steady_clock::now();
        bench.shown.controller().importSelectedFile(MenuItemTags::kImportCSVMenuItemTag);
        settleMenuPanels();
        const double once = bench::secondsSince(start);
        state.SetIterationTime(once);
        took += once;
        if (bench.shown.facade().numberOfRecords() != records) {
            state.SkipWithError("the import did not add every record");
            break;
        }
        const std::string database = bench.shown.databasePath().toStdString();
        floor += exchangeFloor(csv.toStdString(), false, std::filesystem::file_size(database));
    }
    reportAgainstFloor(state, took, floor);
}
BENCHMARK(BM_MenuImportCSV)->Arg(10000)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond);

// One export command with `chosen` answered in its save panel; `written` is the file it makes.
void measureMenuExport(benchmark::State& state, int tag, const QString& chosen, const QString& written)
{
    const int records = static_cast<int>(state.range(0));
    MenuBenchWindow& bench = menuWindow();
    if (!bench.reopen(records)) {
        state.SkipWithError("unlock failed");
        return;
    }
    const std::string database = bench.shown.databasePath().toStdString();
    double took = 0;
    double floor = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(written);
        bench.panels.answerNext(chosen);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        bench.shown.controller().exportSelectedFile(tag);
        const double once = bench::secondsSince(start);
        state.SetIterationTime(once);
        took += once;
        if (!bench.succeeded() || !QFile::exists(written)) {
            state.SkipWithError("the export failed");
            break;
        }
        floor += exchangeFloor(database, true, std::filesystem::file_size(written.toStdString()));
    }
    reportAgainstFloor(state, took, floor);
}

void BM_MenuExportQRF(benchmark::State& state)
{
    const QString path = outputPath("export.zip");
    measureMenuExport(state, kMenuBenchQRFExportTag, path, path);
}
BENCHMARK(BM_MenuExportQRF)->Arg(10000)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MenuExportSQRF(benchmark::State& state)
{
    measureMenuExport(state, kMenuBenchSQRFExportTag, outputPath("export.zip"), outputPath("export.sqrf.zip"));
}
BENCHMARK(BM_MenuExportSQRF)->Arg(10000)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return bench::runFacadeBenchmarks<QApplication>(argc, argv, benchFolder(), [] {
        delete menuWindowMade;
        menuWindowMade = nullptr;
    });
}
