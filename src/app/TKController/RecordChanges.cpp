// Every change the main window makes to stored records: the save and add roads of the details pane, the star of a
// row, and the action bar's commands on the ticked records (duplicate, move, delete, share, mail as a qRF file).
// The facade stores, logs, saves and uploads; this file refreshes the window and tells the person the outcome,
// failures included.
#include "app/TKController.h"

#include "app/MailExportFiles.h"
#include "app/MainWindow.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "app/RecordChangeHooks.h"
#include "app/RecordDetailsPane.h"
#include "app/RecordFileExport.h"
#include "app/ShareRecordsPasswordWindow.h"
#include "cloud/TSNRequestManager.h"
#include "editors/FailedChangeMessage.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/DebugLogWriter.h"
#include "platform/AlertPresenter.h"
#include "portable/RecordDate.h"
#include "widgets/ModalSession.h"
#include "widgets/TSNRecordListCellView.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr std::int64_t kValidateAfterDeleteMs = 1000;
const QString kMaskedTitle = QStringLiteral("********");

QString appTitle()
{
    return QStringLiteral("Tessarin Dadi");
}

QString okTitle()
{
    return QCoreApplication::translate("TKController", "OK");
}

// The item indexes of a list after the records at `removed` have left the record list: those gone, every later
// one moved down by the number removed before it.
TKIndexSet indexesAfterRemoval(const TKIndexSet& list, const TKIndexSet& removed)
{
    QList<std::uint32_t> gone = removed.indeces();
    std::sort(gone.begin(), gone.end());
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    TKIndexSet result;
    for (const std::uint32_t item : list.indeces()) {
        const auto before = std::lower_bound(gone.cbegin(), gone.cend(), item);
        if (before != gone.cend() && *before == item)
            continue;
        result.addIndex(item - std::uint32_t(before - gone.cbegin()));
    }
    return result;
}

} // namespace

// --- Helpers shared by the roads ---

void TKController::removeVolatileKeys(QVariantMap& record)
{
    for (const QString& key : {kRecordPalmUID, kItemIsSyncedWithCloud, kRecordUniqueID, kItemReserveFlagFirst,
             kItemReserveFlagSecond, kItemReserveFlagThird})
        record.remove(key);
}

void TKController::applyChangeStamp(QVariantMap& record)
{
    record.insert(kItemTimestamp, double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    record.insert(fieldKey(kFieldCount - 1), QString::fromStdString(createTodaysDate()));
}

QString TKController::loggedTitle(const QVariantMap& record)
{
    // A title shown masked stays out of the event log, as the facade's own entries do.
    return TSNRecordListCellView::isMaskedField(record, fieldKey(0)) ? kMaskedTitle
                                                                     : record.value(fieldKey(0)).toString();
}

void TKController::reportFailedChange(FacadeResult result)
{
    TKRunAlertPanel(appTitle(), failedChangeMessage(result), okTitle());
}

bool TKController::reportFirstFailedChange(const QList<FacadeResult>& results)
{
    for (const FacadeResult result : results) {
        if (result != FacadeResult::Success) {
            reportFailedChange(result);
            return true;
        }
    }
    return false;
}

void TKController::reloadRecordRow(std::uint32_t itemIndex)
{
    const TKIndexSet* list = m_browser->listInUse();
    if (list == nullptr || m_recordListModel == nullptr)
        return;
    const qsizetype row = list->indeces().indexOf(itemIndex);
    if (row >= 0)
        m_recordListModel->reloadRow(int(row));
}

void TKController::refreshDashboardItems(const TKIndexSet& removed)
{
    std::optional<TKIndexSet>& dashboard = m_browser->dashboardItemsForChange();
    if (!dashboard)
        return;
    if (std::optional<TKIndexSet> computed = computeFeedBackData(m_currentFeedbackType))
        dashboard = std::move(*computed);
    else
        dashboard = indexesAfterRemoval(*dashboard, removed);
}

void TKController::clearTicks()
{
    m_selectedRecords.clear();
    refreshSelectAllButton();
    if (m_mainWindow != nullptr)
        m_mainWindow->redrawRecordList();
}

// --- The save and add roads ---

FacadeResult TKController::saveRecordDictionary(
    QVariantMap record, std::uint32_t index, bool reloadRecordsList, bool syncToServer)
{
    const FacadeResult result = facade().replaceItem(record, index, syncToServer);
    if (result != FacadeResult::Success)
        return result;
    reloadRecordRow(index);
    if (reloadRecordsList)
        validateUIControls();
    return result;
}

FacadeResult TKController::saveFavoriteRecordDictionary(QVariantMap record, std::uint32_t index, bool reloadRecordsList)
{
    const FacadeResult result = facade().replaceFavoriteRecordItem(record, index);
    if (result != FacadeResult::Success)
        return result;
    reloadRecordRow(index);
    if (reloadRecordsList)
        validateUIControls();
    // The Favorites entry counts the marks.
    reloadCategories();
    m_browser->reloadTypes();
    if (m_browser->showOnlyFavoriteRecords())
        reloadRecordTable();
    return result;
}

FacadeResult TKController::addRecordForm(const QVariantMap& record)
{
    TessarinDataBaseWrapper& wrapper = facade();
    const QVariant latestBefore = wrapper.latestRecordUniqueID();
    const FacadeResult result = wrapper.addNewItem(record);
    if (result != FacadeResult::Success) {
        // The file could not be written, yet the record may be held in memory already. It is taken out again (not
        // announced to the cloud service), so the view's next Save adds it once.
        const QVariant latest = wrapper.latestRecordUniqueID();
        bool isNumber = false;
        const uint id = latest.toUInt(&isNumber);
        const std::uint32_t item = isNumber && latest != latestBefore ? wrapper.seacrchIndexFroRecordWithDuid(id)
                                                                      : TessarinDataBaseWrapper::kNoRecordIndex;
        if (item != TessarinDataBaseWrapper::kNoRecordIndex)
            (void)wrapper.removeRecordAtIndex(item); // in memory; the next save writes it as removed
    }
    updateTables();
    validateUIControls();
    if (result == FacadeResult::Success)
        selectRecordRow(listIndexForRecord(facade().latestRecordUniqueID()));
    return result;
}

void TKController::relodDataAfterSave()
{
    m_browser->reloadTypes();
    reloadCategories();
    reloadRecordTable();
}

// --- The star of a row ---

void TKController::recordListCellViewDidToggleFavorite(TSNRecordListCellView* row)
{
    if (row != nullptr)
        saveFavoriteRecordChangesForIndex(int(row->recordIndex()), row->isFavorite(), row->recordDictionary());
}

void TKController::saveFavoriteRecordChangesForIndex(int row, bool favorite, const QVariantMap& record)
{
    bool isNumber = false;
    const uint id = record.value(kRecordUniqueID).toUInt(&isNumber);
    const std::uint32_t item =
        isNumber ? facade().seacrchIndexFroRecordWithDuid(id) : TessarinDataBaseWrapper::kNoRecordIndex;
    // A record gone meanwhile (removed by a synchronisation) keeps nothing to mark.
    if (item == TessarinDataBaseWrapper::kNoRecordIndex)
        return;
    QVariantMap changed = record;
    applyChangeStamp(changed);
    removeVolatileKeys(changed);
    changed.insert(kRecordFavourite, favorite ? 1 : 0);
    if (const FacadeResult result = saveFavoriteRecordDictionary(changed, item, true);
        result != FacadeResult::Success) {
        // The row shows the mark the database holds again.
        reloadRecordRow(item);
        reportFailedChange(result);
        return;
    }
    if (m_mainWindow == nullptr || m_recordDetailsPane == nullptr)
        return;
    const QList<int> selected = m_mainWindow->selectedRecordRows(MainWindow::kColumnView);
    if (selected.size() != 1 || selected.first() != row)
        return;
    QVariantMap stored;
    if (facade().propertiesofItem(item, &stored) == FacadeResult::Success)
        m_recordDetailsPane->setRecordDictionary(stored, item);
}

// --- Duplicate ---

void TKController::duplicateRecords()
{
    if (m_selectedRecords.isEmpty())
        return;
    QVariantList ticked;
    for (const std::uint32_t item : m_selectedRecords.keys())
        ticked.append(qlonglong(item));
    const QVariantList records = recordsFromIndicies(ticked);
    QList<FacadeResult> results;
    if (records.size() != ticked.size())
        results.append(FacadeResult::BadInput);
    for (const QVariant& record : records)
        results.append(facade().addNewItem(duplicateOf(record.toMap())));
    const bool failed = std::any_of(
        results.cbegin(), results.cend(), [](FacadeResult result) { return result != FacadeResult::Success; });
    if (failed) {
        // The ticks stay, so the person sees which records the command was for.
        updateTables();
        validateUIControls();
        reportFirstFailedChange(results);
        return;
    }
    // The rows lose their check boxes; the action bar stays where it is.
    m_browser->setRecordsInEditState(false);
    updateTables();
    validateUIControls();
    TKRunAlertPanel(QString(), tr("Duplicated %1 records").arg(ticked.size()), okTitle());
    clearTicks();
}

// --- Move ---

void TKController::moveRecordsAction()
{
    if (m_selectedRecords.isEmpty()) {
        TKRunAlertPanel(appTitle(), tr("No records selected, please select records to move."), okTitle());
        return;
    }
    if (m_mainWindow != nullptr)
        m_mainWindow->showMoveRecordsChoice();
}

void TKController::moveRecordsToCategory()
{
    if (m_mainWindow != nullptr)
        m_mainWindow->closeMoveRecordsChoice();
    RecordChangeHooks::shared().runMoveRecordsWindow(
        RecordChangeHooks::kCategoriesList, [this](const QString& uid) { moveRecordsToCategoryWithUID(uid); });
}

void TKController::moveRecordsToType()
{
    if (m_mainWindow != nullptr)
        m_mainWindow->closeMoveRecordsChoice();
    RecordChangeHooks::shared().runMoveRecordsWindow(
        RecordChangeHooks::kTypesList, [this](const QString& uid) { moveRecordsToTypeWithUID(uid); });
}

void TKController::moveRecordsToCategoryWithUID(const QString& categoryUID)
{
    const QString name = facade().categoryNameWithUID(categoryUID);
    moveTickedRecords([&](QVariantMap& record) {
        record.insert(kRecordCategoryUID, categoryUID);
        // The list keeps the dictionary it is given, so it names the new category too.
        record.insert(kRecordCategory, name);
    });
}

void TKController::moveRecordsToTypeWithUID(const QString& typeUID)
{
    QVariantMap type;
    if (facade().propertiesForType(typeUID, &type) != FacadeResult::Success) {
        reportFailedChange();
        return;
    }
    moveTickedRecords([&](QVariantMap& record) {
        record.insert(kRecordTypeUID, typeUID);
        record.insert(kRecordType, type.value(kItemName));
        record.insert(kItemIconID, type.value(kItemIconID));
        // The record keeps the fields it labels; each takes the type's definition.
        QVariantMap labels;
        const QVariantMap old = record.value(kRecordCustomFields).toMap();
        for (auto field = old.cbegin(); field != old.cend(); ++field)
            labels.insert(field.key(), type.value(field.key()));
        record.insert(kRecordCustomFields, labels);
    });
}

void TKController::moveTickedRecords(const std::function<void(QVariantMap& record)>& change)
{
    TessarinDataBaseWrapper& wrapper = facade();
    const QList<std::uint32_t> ticked = m_selectedRecords.keys();
    QList<FacadeResult> results;
    for (const std::uint32_t item : ticked) {
        QVariantMap record;
        if (wrapper.propertiesofItem(item, &record) != FacadeResult::Success) {
            results.append(FacadeResult::BadInput);
            continue;
        }
        change(record);
        applyChangeStamp(record);
        results.append(wrapper.replaceItem(record, item));
    }
    updateTables();
    validateUIControls();
    if (reportFirstFailedChange(results))
        return;
    TKRunAlertPanel(appTitle(), tr("Moved %1 records").arg(ticked.size()), okTitle());
    clearTicks();
}

// --- Delete ---

void TKController::deleteSlectedRecords()
{
    if (m_selectedRecords.isEmpty()) {
        TKRunAlertPanel(appTitle(), tr("No records selected, please select records to delete."), okTitle());
        return;
    }
    const int answer = TKRunAlertPanel(
        kProductAlertTitle, tr("Are you really sure you want to delete the selected record(s)?"), tr("No"), tr("Yes"));
    if (answer != kAlertAlternateReturn)
        return;
    TKIndexSet removed;
    for (const std::uint32_t item : m_selectedRecords.keys())
        removed.addIndex(item);
    // Whatever was removed is gone from the list, so the window is refreshed either way.
    const FacadeResult result = facade().removeItemAtIndexes(removed);
    // The dashboard's item indexes have shifted.
    refreshDashboardItems(removed);
    setEditingRecordsList(false);
    updateTables();
    if (result != FacadeResult::Success)
        reportFailedChange(result);
    schedule(kValidateAfterDeleteMs, [this] { validateUIControls(); });
}

// --- Share and mail ---

void TKController::shareRecords()
{
    if (m_selectedRecords.isEmpty()) {
        TKRunAlertPanel(appTitle(), tr("No records selected, please select records to share."), okTitle());
        return;
    }
    m_cloudAccount->setShareMultiRecords(true);
    m_cloudAccount->beginShareRecordsSheet();
}

ShareRecordsPasswordWindow& TKController::shareRecordsPasswordWindow()
{
    if (m_shareRecordsPasswordWindow == nullptr) {
        m_shareRecordsPasswordWindow = new ShareRecordsPasswordWindow(m_mainWindow);
        connect(m_shareRecordsPasswordWindow, &ShareRecordsPasswordWindow::okClicked, this,
            [this] { shareRecordsOkButtonAction(); });
        connect(m_shareRecordsPasswordWindow, &ShareRecordsPasswordWindow::cancelClicked, this,
            [this] { shareRecordsCancelButtonAction(); });
    }
    return *m_shareRecordsPasswordWindow;
}

void TKController::emailRecords()
{
    // Without the mail relay the file would be written and thrown away unsent.
    if (!RecordFileExport::shared().canSendMail()) {
        TKRunAlertPanel(TSNRequestManager::kNetworkAlertTitle, TSNRequestManager::kNotConfiguredMessage, okTitle());
        return;
    }
    if (m_selectedRecords.isEmpty()) {
        TKRunAlertPanel(appTitle(), tr("No records selected, please select records to email."), okTitle());
        return;
    }
    ShareRecordsPasswordWindow& window = shareRecordsPasswordWindow();
    window.clearEntries();
    (void)ModalSession::run(window); // its buttons do the work
    window.clearEntries(); // the file is written: its password leaves the window
}

void TKController::shareRecordsCancelButtonAction()
{
    ShareRecordsPasswordWindow& window = shareRecordsPasswordWindow();
    if (window.isVisible())
        ModalSession::abortModal();
    window.hide();
    window.passwordField()->clear();
}

void TKController::shareRecordsOkButtonAction()
{
    ShareRecordsPasswordWindow& window = shareRecordsPasswordWindow();
    if (window.isVisible())
        ModalSession::stopModal();
    window.hide();
    const QString name = window.filenameField()->text();
    const QString password = window.passwordField()->text();
    window.passwordField()->clear();
    // The name becomes a file name: anything that would place the file elsewhere, or hide it, is refused.
    if (!MailExportFiles::isAcceptableFileName(name)) {
        TKRunAlertPanel(kProductAlertTitle, tr("Please, enter a name for qRF file that is to be emailed"), okTitle());
        return;
    }
    const auto exportFailed = [this](const QString& path, const QString& reason) {
        if (!path.isEmpty())
            QFile::remove(path);
        debugLog().writeObject(QStringLiteral("Mail export: ") + reason);
        TKRunAlertPanel(tr("Export Error"), tr("Could not Export File"), okTitle());
    };
    // The file may hold records in clear, so only the user can reach the folder and the file; the folder is this
    // mail's own, apart from anything a device sync empties.
    const QString folder = MailExportFiles::makeFolder();
    if (folder.isEmpty()) {
        exportFailed(QString(), QStringLiteral("the folder could not be made private"));
        return;
    }
    const QString path = QDir(folder).filePath(name + QStringLiteral(".qrf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        MailExportFiles::removeFolder(folder);
        exportFailed(QString(), QStringLiteral("the file could not be created"));
        return;
    }
    file.close();
    TKIndexSet ticked;
    for (const std::uint32_t item : m_selectedRecords.keys())
        ticked.addIndex(item);
    QString error;
    if (!RecordFileExport::shared().exportAsQRFFile(
            ticked, false, path, password, RecordFileExport::kSingleQRFFile, &error)) {
        exportFailed(path, error);
        MailExportFiles::removeFolder(folder);
        return;
    }
    RecordFileExport::shared().sendMailWithAttachment(path);
    m_cloudAccount->releaseMailFolder(folder);
    setEditingRecordsList(false);
}

void TKController::connectRecordChanges()
{
    connect(m_mainWindow, &MainWindow::actionBarClicked, this, [this](MainWindow::ActionBarCommand command) {
        using Command = MainWindow::ActionBarCommand;
        switch (command) {
        case Command::Duplicate:
            duplicateRecords();
            break;
        case Command::Move:
            moveRecordsAction();
            break;
        case Command::Delete:
            deleteSlectedRecords();
            break;
        case Command::Share:
            shareRecords();
            break;
        case Command::Email:
            emailRecords();
            break;
        case Command::MoveToCategory:
            moveRecordsToCategory();
            break;
        case Command::MoveToType:
            moveRecordsToType();
            break;
        }
    });
}
