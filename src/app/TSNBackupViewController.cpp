#include "app/TSNBackupViewController.h"

#include "app/ScreenRequests.h"

#include "cloud/CloudBackupList.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/CloudSession.h"
#include "cloud/TSNRequestManager.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/TKUserDefaults.h"
#include "platform/AlertPresenter.h"
#include "platform/AtomicFile.h"
#include "platform/CloudSettings.h"
#include "platform/MainThread.h"
#include "platform/SecretWipe.h"
#include "widgets/BundleFont.h"
#include "widgets/DashboardStyle.h"
#include "widgets/FileChooser.h"
#include "widgets/SecretFieldWipe.h"
#include "widgets/TSNView.h"
#include "widgets/WaitOverlay.h"
#include "widgets/Workspace.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kBackupScreenSucceeded = 1;

// The "intStatus" of an answer; -1 when absent or null.
int backupScreenStatusOf(const QVariantMap& answer)
{
    const QVariant status = answer.value(QStringLiteral("intStatus"));
    if (!status.isValid() || status.isNull())
        return -1;
    bool ok = false;
    const int value = status.toInt(&ok);
    return ok ? value : -1;
}

void backupScreenAlert(const QString& title, const QString& message)
{
    (void)TKRunAlertPanel(title, message, TSNBackupViewController::kOK, QString(), QString());
}

} // namespace

TSNBackupViewController::TSNBackupViewController(Hooks hooks, QWidget* parent)
    : QWidget(parent)
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("TSNBackupViewController"));
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(20, 10, 20, 20);
    screen->setSpacing(14);

    auto* topBar = new QHBoxLayout;
    m_topbarLabel = new QLabel(tr("Tessarin Backup"), this);
    m_topbarLabel->setObjectName(QStringLiteral("topbarLabel"));
    topBar->addWidget(m_topbarLabel, 1);
    m_backupCancelButton = new QPushButton(tr("Refresh"), this);
    m_backupCancelButton->setObjectName(QStringLiteral("backupCancelButton"));
    m_backupSaveButton = new QPushButton(tr("Back up now as master"), this);
    m_backupSaveButton->setObjectName(QStringLiteral("backupSaveButton"));
    topBar->addWidget(m_backupCancelButton);
    topBar->addWidget(m_backupSaveButton);
    screen->addLayout(topBar);
    connect(
        m_backupSaveButton, &QPushButton::clicked, this, &TSNBackupViewController::makeCurrentDatabaseAsMasterBackup);
    // The top bar's second button loads the list again.
    connect(m_backupCancelButton, &QPushButton::clicked, this, &TSNBackupViewController::refreshData);

    m_masterBackupHolder = new QWidget(this);
    m_masterBackupHolder->setObjectName(QStringLiteral("masterBackupHolder"));
    auto* master = new QVBoxLayout(m_masterBackupHolder);
    master->setContentsMargins(0, 0, 0, 0);
    master->setSpacing(0);
    m_masterBackupTitleContainer = new TSNView(m_masterBackupHolder);
    m_masterBackupTitleContainer->setObjectName(QStringLiteral("masterBackupTitleContainer"));
    auto* titleRow = new QHBoxLayout(m_masterBackupTitleContainer);
    titleRow->setContentsMargins(14, 8, 14, 8);
    auto* titles = new QVBoxLayout;
    m_masterBackupTitleLabel = new QLabel(tr("Master Backup"), m_masterBackupTitleContainer);
    m_masterBackupTitleLabel->setObjectName(QStringLiteral("masterBackupTitleLabel"));
    m_masterBackupRecordLabel = new QLabel(m_masterBackupTitleContainer);
    m_masterBackupRecordLabel->setObjectName(QStringLiteral("masterBackupRecordLabel"));
    m_masterBackupDateLabel = new QLabel(m_masterBackupTitleContainer);
    m_masterBackupDateLabel->setObjectName(QStringLiteral("masterBackupDateLabel"));
    titles->addWidget(m_masterBackupTitleLabel);
    titles->addWidget(m_masterBackupRecordLabel);
    titles->addWidget(m_masterBackupDateLabel);
    titleRow->addLayout(titles, 1);
    const auto masterButton = [this, titleRow](
                                  const char* name, const QString& title, void (TSNBackupViewController::*action)()) {
        auto* made = new QPushButton(title, m_masterBackupTitleContainer);
        made->setObjectName(QString::fromLatin1(name));
        connect(made, &QPushButton::clicked, this, action);
        titleRow->addWidget(made);
        return made;
    };
    m_masterBackupDownloadButton =
        masterButton("masterBackupDownloadButton", tr("Download"), &TSNBackupViewController::downloadMaster);
    m_masterBackupUnlockButton =
        masterButton("masterBackupUnlockButton", tr("Unlock"), &TSNBackupViewController::unlock);
    m_masterBackupRestoreButton =
        masterButton("masterBackupRestoreButton", tr("Restore"), &TSNBackupViewController::masterbackupRestore);
    master->addWidget(m_masterBackupTitleContainer);
    screen->addWidget(m_masterBackupHolder);

    m_recentBackupsTitle = new QLabel(tr("Recent Backups"), this);
    QLabel* recentTitle = m_recentBackupsTitle;
    recentTitle->hide();
    recentTitle->setObjectName(QStringLiteral("recentBackupsTitle"));
    DashboardStyle::configureField(*recentTitle, DashboardStyle::kLightFont, 16, BackupScreenLook::darkGrey());
    screen->addWidget(recentTitle);
    // At most five rows, each with its own buttons: a column of row widgets.
    m_recentBackupTableView = new QWidget(this);
    m_recentBackupTableView->setObjectName(QStringLiteral("recentBackupTableView"));
    m_recentRows = new QVBoxLayout(m_recentBackupTableView);
    m_recentRows->setContentsMargins(0, 0, 0, 0);
    m_recentRows->setSpacing(6);
    screen->addWidget(m_recentBackupTableView);
    // Until the first list arrives the wait overlay covers the screen; the empty state is said only for an answer.
    m_emptyStateLabel = new QLabel(tr("No backups yet. Tessarin Cloud lists this account's backups here, the master "
                                      "backup first. Press “Back up now as master” to make one of the "
                                      "records the service holds now; any backup listed here can later be "
                                      "downloaded or restored."),
        this);
    m_emptyStateLabel->hide();
    m_emptyStateLabel->setObjectName(QStringLiteral("emptyStateLabel"));
    m_emptyStateLabel->setWordWrap(true);
    DashboardStyle::configureField(*m_emptyStateLabel, DashboardStyle::kLightFont, 15, BackupScreenLook::darkGrey());
    screen->addWidget(m_emptyStateLabel);
    screen->addStretch(1);

    m_downloadAlertWindow = new QDialog(this);
    m_downloadAlertWindow->setObjectName(QStringLiteral("downloadAlertWindow"));
    m_downloadAlertWindow->setWindowModality(Qt::ApplicationModal);
    auto* window = new QVBoxLayout(m_downloadAlertWindow);
    window->setContentsMargins(20, 16, 20, 16);
    m_downloadAlertWindowTitleLabel =
        new QLabel(tr("Choose a password for the downloaded backup file"), m_downloadAlertWindow);
    m_downloadAlertWindowTitleLabel->setObjectName(QStringLiteral("downloadAlertWindowTitleLabel"));
    m_downloadAlertPasswordField = new QLineEdit(m_downloadAlertWindow);
    m_downloadAlertPasswordField->setObjectName(QStringLiteral("downloadAlertPasswordField"));
    m_downloadAlertPasswordField->setEchoMode(QLineEdit::Password);
    m_downloadAlertPasswordField->setPlaceholderText(tr("Password"));
    m_downloadAlertConfirmPasswordField = new QLineEdit(m_downloadAlertWindow);
    m_downloadAlertConfirmPasswordField->setObjectName(QStringLiteral("downloadAlertConfirmPasswordField"));
    m_downloadAlertConfirmPasswordField->setEchoMode(QLineEdit::Password);
    m_downloadAlertConfirmPasswordField->setPlaceholderText(tr("Confirm Password"));
    m_downloadAlertPasswordMismatchLabel = new QLabel(tr("The passwords do not match."), m_downloadAlertWindow);
    m_downloadAlertPasswordMismatchLabel->setObjectName(QStringLiteral("downloadAlertPasswordMismatchLabel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_downloadAlertCancelButton = new QPushButton(tr("Cancel"), m_downloadAlertWindow);
    m_downloadAlertCancelButton->setObjectName(QStringLiteral("downloadAlertCancelButton"));
    m_downloadAlertOkButton = new QPushButton(tr("OK"), m_downloadAlertWindow);
    m_downloadAlertOkButton->setObjectName(QStringLiteral("downloadAlertOkButton"));
    buttons->addWidget(m_downloadAlertCancelButton);
    buttons->addWidget(m_downloadAlertOkButton);
    for (QWidget* each : std::initializer_list<QWidget*>{m_downloadAlertWindowTitleLabel, m_downloadAlertPasswordField,
             m_downloadAlertConfirmPasswordField, m_downloadAlertPasswordMismatchLabel})
        window->addWidget(each);
    window->addLayout(buttons);
    connect(m_downloadAlertOkButton, &QPushButton::clicked, this, &TSNBackupViewController::downloadContinue);
    connect(m_downloadAlertCancelButton, &QPushButton::clicked, this, &TSNBackupViewController::downloadCancel);
    // Closing the window is its Cancel.
    connect(m_downloadAlertWindow, &QDialog::rejected, this, &TSNBackupViewController::downloadCancel);
    for (QLineEdit* field : {m_downloadAlertPasswordField, m_downloadAlertConfirmPasswordField})
        connect(field, &QLineEdit::textChanged, this, [this, field] { controlTextDidChange(field); });

    m_masterBackupHolder->hide();
    configureUI();
}

TSNBackupViewController::~TSNBackupViewController()
{
    // The workers hand their answers to a screen that may be gone; each hand-over checks.
    m_requests.waitForDone();
}

void TSNBackupViewController::awakeFromNib()
{
    m_recentRecords.clear();
    configureUI();
    showWait();
    onWorker([this] { downloadBackupData(); });
}

void TSNBackupViewController::refreshData()
{
    if (m_backupData) {
        downloadAsynBackupData();
        return;
    }
    showWait();
    onWorker([this] { downloadBackupData(); });
}

void TSNBackupViewController::configureUI()
{
    configureTopBarUI();
    configureMasterBackupUI();
    configureDownloadAlertWindow();
}

void TSNBackupViewController::configureTopBarUI()
{
    DashboardStyle::configureField(*m_topbarLabel, DashboardStyle::kLightFont, 16, Qt::black);
    m_backupSaveButton->setStyleSheet(
        QStringLiteral("QPushButton { background-color: rgb(55, 150, 253); color: white; padding: 4px 12px; }"));
    m_backupCancelButton->setStyleSheet(
        QStringLiteral("QPushButton { background-color: rgb(108, 180, 254); color: white; padding: 4px 12px; }"));
}

void TSNBackupViewController::configureMasterBackupUI()
{
    m_masterBackupTitleContainer->setBackgroundColor(QColor(245, 245, 245));
    DashboardStyle::configureField(
        *m_masterBackupTitleLabel, DashboardStyle::kLightFont, 20, BackupScreenLook::darkGrey());
    DashboardStyle::configureField(*m_masterBackupDateLabel, DashboardStyle::kLightFont, 15, BackupScreenLook::grey());
    DashboardStyle::configureField(
        *m_masterBackupRecordLabel, DashboardStyle::kLightFont, 13, BackupScreenLook::grey());
    for (QPushButton* each : {m_masterBackupDownloadButton, m_masterBackupUnlockButton, m_masterBackupRestoreButton})
        BackupScreenLook::configureBackupButton(*each);
}

void TSNBackupViewController::configureDownloadAlertWindow()
{
    QPalette palette = m_downloadAlertWindow->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_downloadAlertWindow->setPalette(palette);
    m_downloadAlertWindow->setAutoFillBackground(true);
    DashboardStyle::configureField(*m_downloadAlertWindowTitleLabel, DashboardStyle::kRegularFont, 14, Qt::black);
    for (QLineEdit* field : {m_downloadAlertPasswordField, m_downloadAlertConfirmPasswordField}) {
        applyBundleFont(*field, DashboardStyle::kLightFont, 13);
        field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid rgb(0, 122, 251); padding: 3px; }"));
    }
    DashboardStyle::configureField(
        *m_downloadAlertPasswordMismatchLabel, DashboardStyle::kLightFont, 12, QColor(200, 30, 30));
    for (QPushButton* each : {m_downloadAlertOkButton, m_downloadAlertCancelButton})
        BackupScreenLook::configureBackupButton(*each);
}

// --- Requests ---

void TSNBackupViewController::onWorker(std::function<void()> work)
{
    m_requests.start(std::move(work));
}

bool TSNBackupViewController::connectedOrSay(const QString& offlineText)
{
    if (TSNRequestManager::isNetworkReachable())
        return true;
    const QString message = cloudUnavailableText(offlineText);
    // A worker never waits for the main thread, which may be waiting for the workers.
    if (isMainThread())
        backupScreenAlert(kAlertTitle, message);
    else
        onMain([message] { backupScreenAlert(kAlertTitle, message); });
    return false;
}

bool TSNBackupViewController::confirmed(const QString& question)
{
    // "No" is the default; a question ended without a press is a No too.
    return TKRunAlertPanel(kAlertTitle, question, kNo, kYes, QString()) == kAlertAlternateReturn;
}

void TSNBackupViewController::showWait()
{
    displayWaitAnimation(*this);
}

void TSNBackupViewController::hideWait()
{
    hideWaitAnimation(*this);
}

void TSNBackupViewController::downloadBackupData()
{
    QPointer<TSNBackupViewController> screen(this);
    if (!TSNRequestManager::isNetworkReachable()) {
        onMain([screen] {
            if (screen)
                screen->hideWait();
        });
        (void)connectedOrSay(kOfflineView);
        return;
    }
    std::optional<QVariantMap> list = TSNRequestManager::sharedRequestManager().fetchListOfBackups();
    onMain([screen, list = std::move(list)] {
        if (!screen)
            return;
        screen->hideWait();
        screen->loadBackupData(list);
    });
}

void TSNBackupViewController::downloadAsynBackupData()
{
    if (!TSNRequestManager::isNetworkReachable())
        return;
    QPointer<TSNBackupViewController> screen(this);
    TSNRequestManager::sharedRequestManager().fetchListOfBackupsAsyncWithCompletion([screen](const QVariant& result) {
        const QVariantMap answer = result.toMap();
        if (backupScreenStatusOf(answer) != kBackupScreenSucceeded || !answer.contains(QStringLiteral("bkupList")))
            return;
        std::optional<QVariantMap> list = CloudBackupList::fromAnswer(answer.value(QStringLiteral("bkupList")));
        if (!list)
            return;
        onMain([screen, list = std::move(list)] {
            if (screen)
                screen->loadBackupData(list);
        });
    });
}

void TSNBackupViewController::loadBackupData(const std::optional<QVariantMap>& list)
{
    m_backupData = list;
    m_masterBackup.reset();
    m_recentRecords.clear();
    if (list) {
        CloudBackupList::Split split = CloudBackupList::split(*list);
        m_masterBackup = std::move(split.master);
        m_recentRecords = std::move(split.recent);
    }
    if (m_masterBackup) {
        m_masterBackupHolder->show();
        m_masterBackupDateLabel->setText(CloudBackupList::recordsText(*m_masterBackup));
        m_masterBackupRecordLabel->setText(CloudBackupList::dateText(*m_masterBackup));
    } else {
        m_masterBackupHolder->hide();
    }
    reloadTable();
    const bool empty = !m_masterBackup && m_recentRecords.isEmpty();
    m_emptyStateLabel->setVisible(empty);
    m_recentBackupsTitle->setVisible(!m_recentRecords.isEmpty());
}

void TSNBackupViewController::reloadTable()
{
    for (TSNBackupTableCellView* row : rows())
        delete row;
    for (int row = 0; row < numberOfRowsInTableView(); ++row) {
        auto* cell = new TSNBackupTableCellView(m_recentBackupTableView);
        cell->setStripValue(TSNBackupTableCellView::stripValueForRow(row));
        cell->setBackupDataRecord(m_recentRecords.at(row).toMap());
        cell->setDelegate(this);
        m_recentRows->addWidget(cell);
    }
}

QList<TSNBackupTableCellView*> TSNBackupViewController::rows() const
{
    return m_recentBackupTableView->findChildren<TSNBackupTableCellView*>(QString(), Qt::FindDirectChildrenOnly);
}

void TSNBackupViewController::backupTableCellView(TSNBackupTableCellView& cell, const QString& action)
{
    const QVariantMap& entry = cell.backupDataRecord();
    const QString fileID = entry.value(CloudBackupList::kFileId).toString();
    if (action == kDownload)
        download(fileID);
    else if (action == kMakeMaster)
        makeMaster(fileID);
    else if (action == kRestore)
        restore(fileID, CloudBackupList::dateText(entry));
}

// --- Download ---

void TSNBackupViewController::download(const QString& fileID)
{
    if (!connectedOrSay(kOfflineDownload))
        return;
    m_downloadAlertOkButton->setEnabled(false);
    wipePasswordFields();
    m_downloadAlertPasswordMismatchLabel->hide();
    m_currentDownloadRecordID = fileID;
    QPointer<TSNBackupViewController> screen(this);
    onMain([screen] {
        if (!screen)
            return;
        screen->m_downloadAlertWindow->show();
        screen->m_downloadAlertPasswordField->setFocus();
    });
}

void TSNBackupViewController::downloadMaster()
{
    if (m_masterBackup)
        download(m_masterBackup->value(CloudBackupList::kFileId).toString());
}

void TSNBackupViewController::controlTextDidChange(QLineEdit* field)
{
    if (field == m_downloadAlertPasswordField)
        m_downloadAlertOkButton->setEnabled(!field->text().isEmpty());
}

void TSNBackupViewController::wipePasswordFields()
{
    wipeSecretField(*m_downloadAlertPasswordField);
    wipeSecretField(*m_downloadAlertConfirmPasswordField);
}

void TSNBackupViewController::downloadCancel()
{
    m_downloadAlertWindow->hide();
    wipePasswordFields();
}

void TSNBackupViewController::downloadContinue()
{
    if (m_downloadAlertPasswordField->text() != m_downloadAlertConfirmPasswordField->text()) {
        m_downloadAlertPasswordMismatchLabel->show();
        return;
    }
    QString password = m_downloadAlertPasswordField->text();
    m_downloadAlertWindow->hide();
    wipePasswordFields();
    showWait();
    QPointer<TSNBackupViewController> screen(this);
    onWorker([screen, fileID = m_currentDownloadRecordID, password = std::move(password)]() mutable {
        std::optional<QVariantMap> answer =
            TSNRequestManager::sharedRequestManager().downloadQRFForFileID(fileID, password);
        SecretWipe::wipe(password);
        onMain([screen, answer = std::move(answer)] {
            if (screen)
                screen->downloadFinished(answer);
        });
    });
}

void TSNBackupViewController::downloadFinished(const std::optional<QVariantMap>& answer)
{
    const auto fail = [] { backupScreenAlert(kErrorTitle, kDownloadFailed); };
    if (!answer || backupScreenStatusOf(*answer) != kBackupScreenSucceeded) {
        fail();
        hideWait();
        return;
    }
    const QByteArray text = answer->value(QStringLiteral("qrf")).toString().toLatin1();
    // Base64 makes four characters of three bytes: a text past the cap is never decoded.
    const qsizetype cap = CloudSettings::current().backupFileCap;
    QByteArray::FromBase64Result decoded;
    if (text.size() / 4 <= cap / 3 + 1)
        decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty() || decoded.decoded.size() > cap) {
        // Nothing to save: the person is not asked where to put it.
        fail();
        hideWait();
        return;
    }
    bool isNumber = false;
    const int version = answer->value(QStringLiteral("qrfver")).toInt(&isNumber);
    const QString fileType = isNumber && version == 4 ? QStringLiteral("zip") : QStringLiteral("qrf");
    const QString path = FileChooser::shared().chooseSaveFileOfType(window(), tr("Save Backup"), fileType);
    if (!path.isEmpty()) {
        if (AtomicFile::writeOwnerOnly(path, decoded.decoded))
            (void)Workspace::sharedWorkspace().revealFile(path);
        else
            fail();
    }
    hideWait();
}

// --- Master, unlock, restore ---

void TSNBackupViewController::makeMaster(const QString& fileID)
{
    if (!connectedOrSay(kOfflineMakeMaster) || !confirmed(kMakeMasterQuestion))
        return;
    lockOrUnlock(fileID, QStringLiteral("1"));
}

void TSNBackupViewController::unlock()
{
    if (!connectedOrSay(kOfflineUnlock) || !confirmed(kUnlockQuestion))
        return;
    lockOrUnlock(
        m_masterBackup ? m_masterBackup->value(CloudBackupList::kFileId).toString() : QString(), QStringLiteral("0"));
}

void TSNBackupViewController::lockOrUnlock(const QString& fileID, const QString& locking)
{
    showWait();
    QPointer<TSNBackupViewController> screen(this);
    onWorker([screen, fileID, locking] {
        if (TSNRequestManager::sharedRequestManager().lockUnlockBackupWithFileID(fileID, locking)
            == kBackupScreenSucceeded) {
            if (screen)
                screen->downloadBackupData();
            return;
        }
        onMain([screen] {
            if (screen)
                screen->hideWait();
            backupScreenAlert(kErrorTitle, kLockFailed);
        });
    });
}

void TSNBackupViewController::makeCurrentDatabaseAsMasterBackup()
{
    if (!connectedOrSay(kOfflineUnlock))
        return;
    showWait();
    QPointer<TSNBackupViewController> screen(this);
    onWorker([screen] {
        std::optional<QVariantMap> list = TSNRequestManager::sharedRequestManager().markCurrentDBToBeMaster();
        onMain([screen, list = std::move(list)] {
            if (!screen)
                return;
            screen->loadBackupData(list);
            screen->hideWait();
        });
    });
}

void TSNBackupViewController::masterbackupRestore()
{
    if (!m_masterBackup)
        return;
    restore(m_masterBackup->value(CloudBackupList::kFileId).toString(),
        m_masterBackupRecordLabel->text() + QStringLiteral(" master"));
}

void TSNBackupViewController::restore(const QString& fileID, const QString& recordTitle)
{
    if (!connectedOrSay(kOfflineRestore))
        return;
    // The title goes in as it is: a per-cent sign or "%@" in it is no placeholder.
    QString question = kRestoreQuestion;
    question.replace(question.indexOf(QStringLiteral("%@")), 2, recordTitle);
    if (!confirmed(question))
        return;
    showWait();
    QPointer<TSNBackupViewController> screen(this);
    onWorker([screen, fileID] {
        const int status = TSNRequestManager::sharedRequestManager().restoreBackupWithFileID(fileID);
        onMain([screen, status] {
            if (screen)
                screen->restoreFinished(status);
        });
    });
}

void TSNBackupViewController::restoreFinished(int status)
{
    hideWait();
    if (status != kBackupScreenSucceeded) {
        backupScreenAlert(kRestoreFailedTitle, kRestoreFailed);
        return;
    }
    // The account now holds the backup. The local records go without a trace (no deletions for the service, which
    // would remove what was just restored), and the next pass downloads the whole account from the start.
    (void)TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().removeAllRecordsOutright();
    TKUserDefaults::standardUserDefaults().setSyncValue(
        qlonglong(0), CloudKeys::kLastUpdatedTimestamp, CloudSession::current().selectedUserTitleInLoackPanel());
    if (m_hooks.performSyncingWithCloudServer)
        m_hooks.performSyncingWithCloudServer();
    backupScreenAlert(kRestoredTitle, kRestored);
}

bool TSNBackupViewController::waitForRequests(int limitMs)
{
    return waitForScreenRequests(m_requests, limitMs);
}
