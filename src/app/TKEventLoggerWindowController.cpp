#include "app/TKEventLoggerWindowController.h"

#include "facade/TessarinDataBaseWrapper.h"
#include "model/DebugLogWriter.h"
#include "platform/AccountName.h"
#include "platform/MainThread.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "widgets/ModalSession.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss AP");

QVariantList readLog(const QString& path)
{
    QVariantList entries;
    const QVariant stored = PropertyList::readFile(path);
    if (stored.typeId() != QMetaType::QVariantList)
        return entries;
    for (const QVariant& entry : stored.toList())
        if (entry.typeId() == QMetaType::QVariantMap)
            entries.append(entry);
    return entries;
}

} // namespace

// The table's rows: a copy of the log taken on the main thread at each reload, so the view never sees the list
// change under it while other threads add entries.
class EventLogTableModel : public QAbstractTableModel {
public:
    explicit EventLogTableModel(TKEventLoggerWindowController& log)
        : m_log(log)
    {
    }

    void reload()
    {
        beginResetModel();
        m_rows = m_log.logArrary();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : int(TKEventLoggerWindowController::columnKeys().size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        const QString& key = TKEventLoggerWindowController::columnKeys().at(index.column());
        return m_rows.at(index.row()).toMap().value(key).toString();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return TKEventLoggerWindowController::columnKeys().value(section);
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    void sort(int column, Qt::SortOrder order) override
    {
        if (column < 0 || column >= columnCount(QModelIndex()))
            return;
        m_log.sortLog(TKEventLoggerWindowController::columnKeys().value(column), order == Qt::AscendingOrder);
    }

private:
    TKEventLoggerWindowController& m_log;
    QVariantList m_rows;
};

const QStringList& TKEventLoggerWindowController::columnKeys()
{
    static const QStringList keys{kDate, kEvent, kDescription, kAction, kUser, kComputer};
    return keys;
}

TKEventLoggerWindowController& TKEventLoggerWindowController::sharedEventLoggerWindowController()
{
    // Made under the static's guard, so two first calls from different threads make one log.
    static TKEventLoggerWindowController* shared = [] {
        Options options;
        options.defaultUser = [] { return TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().getDefaultUser(); };
        options.computerName = fullUserName();
        options.debugLog = [](const QString& line) { DebugLogWriter::sharedWriter().writeObject(line); };
        auto* log = new TKEventLoggerWindowController(std::move(options));
        if (QCoreApplication* app = QCoreApplication::instance())
            log->moveToThread(app->thread());
        return log;
    }();
    return *shared;
}

QString TKEventLoggerWindowController::defaultLogFilePath()
{
    return Paths::documentsFolder() + QStringLiteral("/Tessarin/TessarinLogFile.plist");
}

TKEventLoggerWindowController::TKEventLoggerWindowController(Options options)
    : m_options(std::move(options))
    , m_log(readLog(m_options.logFilePath))
{
}

TKEventLoggerWindowController::~TKEventLoggerWindowController()
{
    delete m_window;
}

QString TKEventLoggerWindowController::formatEventDate(const QDateTime& date)
{
    return QLocale::c().toString(date.toLocalTime(), kDateFormat);
}

QDateTime TKEventLoggerWindowController::parseEventDate(const QString& text)
{
    return QLocale::c().toDateTime(text, kDateFormat);
}

int TKEventLoggerWindowController::compareEventByDate(const QString& first, const QString& second)
{
    const QDateTime a = parseEventDate(first);
    const QDateTime b = parseEventDate(second);
    if (a.isValid() != b.isValid())
        return a.isValid() ? 1 : -1;
    if (!a.isValid())
        return first.compare(second);
    return a < b ? -1 : (b < a ? 1 : 0);
}

void TKEventLoggerWindowController::addLogEvent(
    const QString& event, const QString& description, const QString& action, const QString& user)
{
    const QDateTime now = m_options.now ? m_options.now() : QDateTime::currentDateTime();
    QString userName = user;
    if (userName.isEmpty() && m_options.defaultUser)
        userName = m_options.defaultUser();
    const QVariantMap entry{{kDate, formatEventDate(now)}, {kEvent, event}, {kDescription, description},
        {kAction, action}, {kUser, userName}, {kComputer, m_options.computerName}};
    bool shown = false;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_log.append(entry);
        shown = m_window != nullptr;
    }
    if (shown)
        onMain([this] { reloadTable(); });
}

QVariantList TKEventLoggerWindowController::logArrary() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_log;
}

bool TKEventLoggerWindowController::saveLog()
{
    const QVariantList entries = logArrary();
    const QString& path = m_options.logFilePath;
    // The folder may be missing on a fresh account; without it every event of the run would be lost.
    const bool folderReady = QDir().mkpath(QFileInfo(path).absolutePath());
    // The writer replaces the file atomically, so a failed save leaves the previous log whole.
    if (folderReady && PropertyList::writeFile(path, entries))
        return true;
    if (m_options.debugLog)
        m_options.debugLog(QStringLiteral("Event log : cannot save %1%2")
                               .arg(path, folderReady ? QString() : QStringLiteral(" (no folder)")));
    return false;
}

void TKEventLoggerWindowController::clearLog()
{
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_log.clear();
    }
    reloadTable();
}

void TKEventLoggerWindowController::okAction()
{
    ModalSession::stopModal();
}

void TKEventLoggerWindowController::sortLog(const QString& key, bool ascending)
{
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        const bool byDate = key == kDate;
        std::stable_sort(m_log.begin(), m_log.end(), [&](const QVariant& left, const QVariant& right) {
            const QString a = left.toMap().value(key).toString();
            const QString b = right.toMap().value(key).toString();
            const int order = byDate ? compareEventByDate(a, b) : a.compare(b);
            return ascending ? order < 0 : order > 0;
        });
    }
    if (m_table && isMainThread()) {
        m_table->clearSelection();
        reloadTable();
    }
}

void TKEventLoggerWindowController::reloadTable()
{
    if (m_model)
        m_model->reload();
}

QDialog* TKEventLoggerWindowController::buildWindow()
{
    if (m_window)
        return m_window;
    auto* window = new QDialog;
    window->setObjectName(QStringLiteral("EventLoggerWindowController"));
    window->setWindowTitle(QStringLiteral("Event Log"));
    window->resize(860, 420);

    m_model = new EventLogTableModel(*this);
    m_model->setParent(window);
    m_table = new QTableView(window);
    m_table->setObjectName(QStringLiteral("mLogTable"));
    m_table->setModel(m_model);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // No column is sorted until the person asks: the log shows in the order it was written.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->setSortingEnabled(true);
    m_table->horizontalHeader()->setSortIndicatorShown(true);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setColumnWidth(0, 170);
    m_table->setColumnWidth(1, 140);
    m_table->setColumnWidth(2, 170);
    m_table->setColumnWidth(3, 90);
    m_table->setColumnWidth(4, 110);

    auto* clear = new QPushButton(QStringLiteral("Clear"), window);
    clear->setObjectName(QStringLiteral("clearButton"));
    auto* ok = new QPushButton(QStringLiteral("OK"), window);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    connect(clear, &QPushButton::clicked, this, &TKEventLoggerWindowController::clearLog);
    connect(ok, &QPushButton::clicked, this, &TKEventLoggerWindowController::okAction);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clear);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(m_table);
    layout->addLayout(buttons);

    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_window = window;
    }
    reloadTable();
    return m_window;
}

void TKEventLoggerWindowController::displayEventLogger()
{
    if (!isMainThread()) {
        onMain([this] { displayEventLogger(); });
        return;
    }
    buildWindow();
    reloadTable();
    ModalSession::run(*m_window);
}
