#include "app/TKDatabaseSyncWindowController.h"

#include "facade/TessarinDataBaseWrapper.h"
#include "platform/AlertPresenter.h"
#include "sync/TessarinDataBaseSync.h"
#include "widgets/EmptyViewHint.h"
#include "widgets/FilePanels.h"
#include "widgets/ModalSession.h"
#include "widgets/TKProgressBarCell.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <algorithm>
#include <utility>

namespace {

const QString kDatabaseSyncRowKey = QStringLiteral("Row");
const QString kDatabaseSyncPercentageKey = QStringLiteral("PercentageCompleted");
// Shown between a file's merge and its outcome.
constexpr double kDatabaseSyncMergedPercent = 99.9;

// A pop-up column's cell: the items of its column, a choice stored at once.
class DatabaseSyncPopUpDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* box = new QComboBox(parent);
        box->setFrame(false);
        box->addItems(DatabaseSyncRows::popUpItems(index.column()));
        auto* self = const_cast<DatabaseSyncPopUpDelegate*>(this);
        QObject::connect(box, &QComboBox::activated, self, [self, box] { Q_EMIT self->commitData(box); });
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor))
            box->setCurrentIndex(index.data(Qt::EditRole).toInt());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor))
            model->setData(index, box->currentIndex(), Qt::EditRole);
    }
};

QString databaseSyncText(const char* text)
{
    return QCoreApplication::translate("TKDatabaseSyncWindowController", text);
}

void databaseSyncAlert(const char* message)
{
    (void)TKRunAlertPanel(databaseSyncText("Tessarin"), databaseSyncText(message), databaseSyncText("OK"));
}

bool databaseSyncSameInode(const QString& first, const QString& second)
{
    struct stat a { };
    struct stat b { };
    if (::stat(QFile::encodeName(first).constData(), &a) != 0 || ::stat(QFile::encodeName(second).constData(), &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

TKDatabaseSyncWindowController::TKDatabaseSyncWindowController(TessarinDataBaseWrapper& facade, QWidget* parent)
    : QDialog(parent)
    , m_facade(facade)
{
    setObjectName(QStringLiteral("DatabaseSyncWindowController"));
    setWindowTitle(databaseSyncText("File Sync"));
    resize(820, 360);
    auto* layout = new QVBoxLayout(this);

    mSyncTableView = new QTableView(this);
    mSyncTableView->setObjectName(QStringLiteral("mSyncTableView"));
    mSyncTableView->setModel(&m_rows);
    mSyncTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    mSyncTableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    mSyncTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mSyncTableView->verticalHeader()->hide();
    mSyncTableView->horizontalHeader()->setSectionResizeMode(DatabaseSyncRows::kFileColumn, QHeaderView::Stretch);
    auto* popUps = new DatabaseSyncPopUpDelegate(mSyncTableView);
    for (const int column : {DatabaseSyncRows::kModeColumn, DatabaseSyncRows::kConflictColumn,
             DatabaseSyncRows::kStartupColumn, DatabaseSyncRows::kExitColumn})
        mSyncTableView->setItemDelegateForColumn(column, popUps);
    mSyncTableView->setItemDelegateForColumn(DatabaseSyncRows::kProgressColumn, new TKProgressBarCell(mSyncTableView));
    mSyncTableView->setColumnWidth(DatabaseSyncRows::kModeColumn, 150);
    mSyncTableView->setColumnWidth(DatabaseSyncRows::kConflictColumn, 120);
    mSyncTableView->setColumnWidth(DatabaseSyncRows::kStartupColumn, 70);
    mSyncTableView->setColumnWidth(DatabaseSyncRows::kExitColumn, 70);
    mSyncTableView->setColumnWidth(DatabaseSyncRows::kProgressColumn, 110);
    // The pop-ups show as pop-ups on every row, as soon as a row is there.
    const auto openPopUps = [this] {
        for (int row = 0; row < m_rows.count(); ++row) {
            for (const int column : {DatabaseSyncRows::kModeColumn, DatabaseSyncRows::kConflictColumn,
                     DatabaseSyncRows::kStartupColumn, DatabaseSyncRows::kExitColumn})
                mSyncTableView->openPersistentEditor(m_rows.index(row, column));
        }
    };
    connect(&m_rows, &QAbstractItemModel::modelReset, this, openPopUps);
    connect(&m_rows, &QAbstractItemModel::rowsInserted, this, openPopUps);
    connect(&m_rows, &DatabaseSyncRows::cellEdited, this, &TKDatabaseSyncWindowController::saveList);
    layout->addWidget(mSyncTableView, 1);
    m_emptyHint = new EmptyViewHint(*mSyncTableView,
        databaseSyncText("No files yet. Press Add… to choose another Tessarin Dadi database file to keep in step with "
                         "this one."));

    const auto makeButton = [this](
                                const char* name, const char* title, void (TKDatabaseSyncWindowController::*action)()) {
        auto* button = new QPushButton(databaseSyncText(title), this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        return button;
    };
    mAddFileButton = makeButton("mAddFileButton", "Add…", &TKDatabaseSyncWindowController::addFile);
    mRemoveFileButton = makeButton("mRemoveFileButton", "Remove", &TKDatabaseSyncWindowController::removeFile);
    mCheckAllButton = makeButton("mCheckAllButton", "Check all", &TKDatabaseSyncWindowController::checkAll);
    mUncheckAllButton = makeButton("mUncheckAllButton", "Uncheck all", &TKDatabaseSyncWindowController::uncheckAll);
    mSyncNowButton = makeButton("mSyncNowButton", "Sync now", &TKDatabaseSyncWindowController::syncNow);
    mSyncSelectedButton =
        makeButton("mSyncSelectedButton", "Sync selected", &TKDatabaseSyncWindowController::syncSelected);
    mApplyButton = makeButton("mApplyButton", "Apply", &TKDatabaseSyncWindowController::apply);
    mCancelButton = makeButton("mCancelButton", "Cancel", &TKDatabaseSyncWindowController::cancel);
    mOKButton = makeButton("mOKButton", "OK", &TKDatabaseSyncWindowController::OK);
    mOKButton->setDefault(true);

    auto* listButtons = new QHBoxLayout();
    for (QPushButton* button : {mAddFileButton, mRemoveFileButton, mCheckAllButton, mUncheckAllButton})
        listButtons->addWidget(button);
    listButtons->addStretch(1);
    listButtons->addWidget(mSyncSelectedButton);
    listButtons->addWidget(mSyncNowButton);
    layout->addLayout(listButtons);
    auto* closeButtons = new QHBoxLayout();
    closeButtons->addStretch(1);
    for (QPushButton* button : {mApplyButton, mCancelButton, mOKButton})
        closeButtons->addWidget(button);
    layout->addLayout(closeButtons);
    // "Sync selected" takes the rows chosen in the list, not the ticked ones (those are "Sync now"'s): it is
    // offered only while a row is chosen.
    connect(mSyncTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &TKDatabaseSyncWindowController::updateSyncSelectedButton);
    connect(&m_rows, &QAbstractItemModel::modelReset, this, &TKDatabaseSyncWindowController::updateSyncSelectedButton);
    connect(&m_rows, &QAbstractItemModel::rowsRemoved, this, &TKDatabaseSyncWindowController::updateSyncSelectedButton);
    updateSyncSelectedButton();

    mremoteFilePassPanel = new QDialog(this);
    mremoteFilePassPanel->setObjectName(QStringLiteral("mremoteFilePassPanel"));
    mremoteFilePassPanel->setWindowTitle(databaseSyncText("Password"));
    auto* panelLayout = new QVBoxLayout(mremoteFilePassPanel);
    m_passwordLabel = new QLabel(mremoteFilePassPanel);
    m_passwordLabel->setObjectName(QStringLiteral("mremoteFileLabel"));
    panelLayout->addWidget(m_passwordLabel);
    mpasswordField = new QLineEdit(mremoteFilePassPanel);
    mpasswordField->setObjectName(QStringLiteral("mpasswordField"));
    mpasswordField->setEchoMode(QLineEdit::Password);
    panelLayout->addWidget(mpasswordField);
    auto* panelButtons = new QHBoxLayout();
    auto* skip = new QPushButton(databaseSyncText("Skip"), mremoteFilePassPanel);
    skip->setObjectName(QStringLiteral("skipFileButton"));
    skip->setAutoDefault(false);
    auto* passOK = new QPushButton(databaseSyncText("OK"), mremoteFilePassPanel);
    passOK->setObjectName(QStringLiteral("remotePassOKButton"));
    passOK->setDefault(true);
    panelButtons->addStretch(1);
    panelButtons->addWidget(skip);
    panelButtons->addWidget(passOK);
    panelLayout->addLayout(panelButtons);
    connect(skip, &QPushButton::clicked, this, &TKDatabaseSyncWindowController::skipFile);
    connect(passOK, &QPushButton::clicked, this, &TKDatabaseSyncWindowController::remotePassOK);
}

TKDatabaseSyncWindowController::~TKDatabaseSyncWindowController()
{
    {
        const std::lock_guard<std::mutex> hold(m_questionLock);
        m_closing = true;
    }
    m_questionAnswered.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

// --- Showing the sheet ---

void TKDatabaseSyncWindowController::orderFrontDatabaseSyncPanelModalForWindow(const std::function<void()>& then)
{
    initializeToUserDefaults();
    if (then)
        QMetaObject::invokeMethod(this, then, Qt::QueuedConnection);
    (void)ModalSession::run(*this);
    mpasswordField->clear();
}

void TKDatabaseSyncWindowController::initializeToUserDefaults()
{
    FacadeResult code = FacadeResult::Success;
    m_rows.load(m_facade.datasynchDetails(&code).value_or(QVariantList()));
}

void TKDatabaseSyncWindowController::done(int result)
{
    // The sheet stays while a run goes on: its worker reports into it.
    if (m_runInProgress.load())
        return;
    QDialog::done(result);
}

void TKDatabaseSyncWindowController::saveList()
{
    (void)m_facade.setDatasynchDetails(createDataSyncgDatails()); // without a current user nothing is kept
}

void TKDatabaseSyncWindowController::setSyncEnabled(bool enabled)
{
    m_syncEnabled = enabled;
    for (QPushButton* button : {mAddFileButton, mRemoveFileButton, mSyncNowButton, mApplyButton, mOKButton,
             mCancelButton, mCheckAllButton, mUncheckAllButton})
        button->setEnabled(enabled);
    updateSyncSelectedButton();
    update();
}

void TKDatabaseSyncWindowController::updateSyncSelectedButton()
{
    const bool chosen = !mSyncTableView->selectionModel()->selectedRows().isEmpty();
    mSyncSelectedButton->setEnabled(m_syncEnabled && chosen);
    mSyncSelectedButton->setToolTip(chosen
            ? QString()
            : databaseSyncText("Choose a file in the list to sync it alone. Sync now syncs every ticked file."));
}

// --- The list ---

bool TKDatabaseSyncWindowController::isOpenDatabaseFile(const QString& path) const
{
    FacadeResult code = FacadeResult::Success;
    const QString own = m_facade.databaseFilePathForUser(m_facade.getDefaultUser(), &code);
    if (own.isEmpty())
        return false;
    return path.compare(own, Qt::CaseInsensitive) == 0 || databaseSyncSameInode(path, own);
}

void TKDatabaseSyncWindowController::addFile()
{
    const std::optional<QString> chosen = FilePanels::shared().chooseFileToOpen(this, {QStringLiteral("tdb")});
    if (!chosen)
        return;
    if (m_rows.containsPath(*chosen)) {
        databaseSyncAlert("File already exists.");
        return;
    }
    if (isOpenDatabaseFile(*chosen)) {
        databaseSyncAlert("Sync with your own file is not possible.");
        return;
    }
    m_rows.append(*chosen);
}

void TKDatabaseSyncWindowController::removeFile()
{
    const QModelIndex current = mSyncTableView->selectionModel()->currentIndex();
    const QModelIndexList selected = mSyncTableView->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    // The row selected last: the current one when it is selected.
    const bool currentSelected = current.isValid() && mSyncTableView->selectionModel()->isRowSelected(current.row());
    m_rows.remove(currentSelected ? current.row() : selected.last().row());
}

void TKDatabaseSyncWindowController::checkAll()
{
    m_rows.setAllEnabled(true);
}

void TKDatabaseSyncWindowController::uncheckAll()
{
    m_rows.setAllEnabled(false);
}

void TKDatabaseSyncWindowController::OK()
{
    saveList();
    accept();
}

void TKDatabaseSyncWindowController::cancel()
{
    reject();
}

void TKDatabaseSyncWindowController::apply()
{
    saveList();
}

// --- Runs ---

void TKDatabaseSyncWindowController::syncNow()
{
    QList<int> rows;
    for (int row = 0; row < m_rows.count(); ++row) {
        if (m_rows.row(row).enabled)
            rows.append(row);
    }
    startRun(rows);
}

void TKDatabaseSyncWindowController::syncSelected()
{
    QList<int> rows;
    for (const QModelIndex& index : mSyncTableView->selectionModel()->selectedRows())
        rows.append(index.row());
    startRun(rows);
}

void TKDatabaseSyncWindowController::startRun(QList<int> rows)
{
    if (rows.isEmpty()) {
        databaseSyncAlert("No file selected.");
        return;
    }
    if (m_runInProgress.exchange(true))
        return;
    std::sort(rows.begin(), rows.end());
    setSyncEnabled(false);
    mSyncTableView->clearSelection();
    if (m_worker.joinable())
        m_worker.join();
    const QVariantList entries = createDataSyncgDatails();
    m_worker = std::thread([this, rows, entries] {
        databaseSync(rows, entries);
        QMetaObject::invokeMethod(
            this, [this] { finishRun(); }, Qt::QueuedConnection);
    });
}

void TKDatabaseSyncWindowController::finishRun()
{
    if (m_worker.joinable())
        m_worker.join();
    m_runInProgress = false;
    setSyncEnabled(true);
    Q_EMIT runFinished();
}

void TKDatabaseSyncWindowController::runDatabaseSync(bool atStartup)
{
    if (m_runInProgress.load())
        return;
    initializeToUserDefaults();
    // The rows of the loaded list: an entry whose file went has none, and the rows after it keep their own files.
    QList<int> rows;
    for (int row = 0; row < m_rows.count(); ++row) {
        if (DatabaseSyncRows::runsAt(DatabaseSyncRows::entryOf(m_rows.row(row)), atStartup))
            rows.append(row);
    }
    if (rows.isEmpty())
        return;
    show();
    QEventLoop wait;
    connect(this, &TKDatabaseSyncWindowController::runFinished, &wait, &QEventLoop::quit);
    startRun(rows);
    if (m_runInProgress.load())
        (void)wait.exec();
    hide();
    mpasswordField->clear();
}

void TKDatabaseSyncWindowController::databaseSync(const QList<int>& rows, const QVariantList& entries)
{
    TessarinDataBaseSync engine;
    engine.setMProgressReporter([this](const QVariantMap& report) { progressReporter(report); });
    engine.setMProgressReporterTarget(this);
    for (const int row : rows) {
        // A sheet that is going (the application quits) starts no further file.
        {
            const std::lock_guard<std::mutex> hold(m_questionLock);
            if (m_closing)
                return;
        }
        m_rows.setProgress(row, syncRow(engine, row, entries.value(row).toMap()));
    }
}

QVariant TKDatabaseSyncWindowController::syncRow(TessarinDataBaseSync& engine, int row, QVariantMap entry)
{
    const QString path = entry.value(DatabaseSyncRows::kSyncFile).toString();
    // Merging the open database with itself would write each side over the other.
    if (isOpenDatabaseFile(path))
        return DatabaseSyncRows::skippedText();
    if (m_facade.hasPasswordDB(path)) {
        const bool samePassword = m_facade.containsSamePasswordAs(path);
        engine.setMPasswordMatched(samePassword);
        if (!samePassword) {
            const std::optional<QString> typed = askOnMain([this, path] { return displayPasswordPanel(path); });
            if (!typed)
                return DatabaseSyncRows::skippedText();
            if (!m_facade.doesPasswordMatch(path, *typed))
                return DatabaseSyncRows::invalidPasswordText();
            entry.insert(DatabaseSyncRows::kRemoteDBPass, *typed);
        }
    } else {
        engine.setMPasswordMatched(false);
        // Records of a protected database would be written into the other file without a cipher.
        const bool writesOther =
            entry.value(DatabaseSyncRows::kModeState).toInt() != TessarinDataBaseSync::kModeRemoteToCurrent;
        if (writesOther && m_facade.hasPasswordDB() && !confirmUnprotectedFile(path))
            return DatabaseSyncRows::skippedText();
    }
    engine.setMProgressReporterUserInfo({{kDatabaseSyncRowKey, row}});
    const int result = engine.syncdataBase(entry);
    m_rows.setProgress(row, kDatabaseSyncMergedPercent);
    return result == TessarinDataBaseSync::kSyncSuccess ? DatabaseSyncRows::successText()
                                                        : DatabaseSyncRows::failedText();
}

void TKDatabaseSyncWindowController::progressReporter(const QVariantMap& report)
{
    m_rows.setProgress(report.value(kDatabaseSyncRowKey).toInt(), report.value(kDatabaseSyncPercentageKey).toDouble());
}

// --- Questions ---

std::optional<QString> TKDatabaseSyncWindowController::askOnMain(
    const std::function<std::optional<QString>()>& question)
{
    std::unique_lock<std::mutex> hold(m_questionLock);
    if (m_closing)
        return std::nullopt;
    m_answered = false;
    m_answer.reset();
    QMetaObject::invokeMethod(
        this,
        [this, question] {
            std::optional<QString> answer = question();
            {
                const std::lock_guard<std::mutex> answered(m_questionLock);
                m_answer = std::move(answer);
                m_answered = true;
            }
            m_questionAnswered.notify_all();
        },
        Qt::QueuedConnection);
    m_questionAnswered.wait(hold, [this] { return m_answered || m_closing; });
    return m_answered ? std::exchange(m_answer, std::nullopt) : std::nullopt;
}

std::optional<QString> TKDatabaseSyncWindowController::displayPasswordPanel(const QString& path)
{
    m_passwordLabel->setText(databaseSyncText("%1 has another password than this database. Enter its password:")
                                 .arg(QFileInfo(path).fileName()));
    mpasswordField->clear();
    mpasswordField->setFocus(Qt::OtherFocusReason);
    const int response = ModalSession::run(*mremoteFilePassPanel);
    QString typed = mpasswordField->text();
    mpasswordField->clear();
    if (response != ModalSession::kModalResponseStop)
        return std::nullopt;
    return typed;
}

bool TKDatabaseSyncWindowController::confirmUnprotectedFile(const QString& path)
{
    const std::optional<QString> answer = askOnMain([path]() -> std::optional<QString> {
        const int pressed = TKRunAlertPanel(databaseSyncText("Tessarin"),
            databaseSyncText("%1 has no password. Your records would be stored there unencrypted. Synchronise anyway?")
                .arg(QDir::toNativeSeparators(path)),
            databaseSyncText("Yes"), databaseSyncText("No"));
        if (pressed != kAlertDefaultReturn)
            return std::nullopt;
        return QString();
    });
    return answer.has_value();
}

void TKDatabaseSyncWindowController::remotePassOK()
{
    mremoteFilePassPanel->accept(); // the stop response
}

void TKDatabaseSyncWindowController::skipFile()
{
    mremoteFilePassPanel->reject(); // the abort response
}
