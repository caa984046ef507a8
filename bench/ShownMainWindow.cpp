#include "ShownMainWindow.h"

#include "BenchDatabase.h"
#include "FacadeBenchSupport.h"
#include "app/MainWindow.h"
#include "app/TKController.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "platform/FreedMemory.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <fstream>
#include <map>

#include <unistd.h>

namespace bench {

const std::string& mainWindowDatabase(const std::string& folder, int records)
{
    static std::map<std::pair<std::string, int>, std::string> made;
    std::string& path = made[{folder, records}];
    if (path.empty()) {
        path = folder + "/" + std::to_string(records) + ".tdb";
        writeBenchDatabase(path, records, kBenchPassword);
    }
    return path;
}

double residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

ShownMainWindow::ShownMainWindow(std::string folder)
    : m_folder(std::move(folder))
{
    m_facade = std::make_unique<TessarinDataBaseWrapper>();
    TessarinDataBaseWrapper::setSharedTessarinDataBaseWrapperForTesting(m_facade.get());
    m_facade->init();
    FacadeResult code = FacadeResult::Success;
    m_path = m_facade->databaseFilePathForUser(m_facade->getDefaultUser(), &code);
    m_controller = std::make_unique<TKController>();
    m_controller->awakeFromNib();
    m_controller->setMShouldCreateDatabase(true);
    m_controller->initTableColumnSorting();
    m_controller->initSubviews();
    window().resize(1000, 640);
    window().show();
    m_controller->updateTables();
    paint();
    FreedMemory::giveBack();
    m_emptyResident = residentBytes();
}

ShownMainWindow::~ShownMainWindow()
{
    m_controller.reset();
    TessarinDataBaseWrapper::setSharedTessarinDataBaseWrapperForTesting(nullptr);
    m_facade.reset();
}

MainWindow& ShownMainWindow::window()
{
    return *m_controller->mainWindow();
}

void ShownMainWindow::openLocked(int records, bool fresh)
{
    if (fresh || m_openRecords != records) {
        QFile::remove(m_path);
        QFile::copy(QFile::decodeName(mainWindowDatabase(m_folder, records).c_str()), m_path);
        m_openRecords = records;
    }
    m_facade->reloadDataFromDB(m_path);
    m_controller->updateTables();
    paint();
}

bool ShownMainWindow::unlockAndPaint()
{
    if (!m_facade->decryptWrapperWithPassword(QString::fromStdString(kBenchPassword)))
        return false;
    m_controller->showUnlockedDatabase();
    paint();
    return true;
}

void ShownMainWindow::type(Qt::Key key, const QString& text)
{
    QLineEdit& field = *window().searchField();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&field, &release);
    paint();
}

void ShownMainWindow::setSearchText(const QString& text)
{
    window().searchField()->setText(text);
    paint();
}

int ShownMainWindow::listedRows() const
{
    return m_controller->recordBrowser().numberOfRowsInTableView();
}

void ShownMainWindow::paint()
{
    QApplication::processEvents();
    const QPixmap painted = window().grab();
    benchmark::DoNotOptimize(painted.cacheKey());
}

} // namespace bench
