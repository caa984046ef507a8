// The record list: which records it shows and in which order, its rows, the selection, the multi-selection mode
// of the action bar, the dashboard lists and the application-wide mask switch; the left pane with the screens of
// its rows, and the sync button's spin.
#include "app/TKController.h"

#include "app/MainWindow.h"
#include "app/RecordBrowser/ListViewColumns.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "app/RecordDetailsPane.h"
#include "app/StartupPreferenceKeys.h"
#include "app/SyncButtonSpin.h"
#include "app/TKEventLoggerWindowController.h"
#include "app/TSNLeftPaneCellView.h"
#include "app/TSNLeftPaneViewController.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/DebugLogWriter.h"
#include "model/TKUserDefaults.h"
#include "platform/AlertPresenter.h"
#include "platform/ReachabilityMonitor.h"
#include "widgets/TSNRecordListCellView.h"
#include "widgets/TSNUtility.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QThread>

namespace {

// The records row is selected this long after the window is set up.
constexpr int kFirstRowDelayMs = 1000;
// The settings screen shows its sync pane this long after its list's row is selected.
constexpr int kSyncPaneDelayMs = 100;
constexpr int kSyncSettingsRow = 1;
const QString kAlertTitle = kProductAlertTitle;

QString dashboardTitle(int feedbackType)
{
    switch (feedbackType) {
    case 0:
        return QStringLiteral("Repeated Passwords");
    case 1:
        return QStringLiteral("Weak Passwords");
    case 2:
        return QStringLiteral("Old Passwords");
    default:
        return {};
    }
}

} // namespace

void TKController::awakeFromNib_TableView()
{
    noteStep(QStringLiteral("awakeFromNib_TableView"));
    m_selectedRecords.clear();
    if (m_mainWindow != nullptr && m_recordListModel == nullptr) {
        connectMainWindow();
        connectLeftPaneAndTree();
    }
    m_requiredCellHeight = TSNRecordListCellView::requiredHeihtOfCell();
    if (TSNLeftPaneViewController* pane = leftPaneViewController()) {
        pane->reload();
        // Only when nothing is chosen yet: a row the person chose in the meantime stays.
        schedule(kFirstRowDelayMs, [this] {
            TSNLeftPaneViewController* shown = leftPaneViewController();
            if (shown != nullptr && shown->selectedRow() < 0)
                shown->selectRow(TSNLeftPaneCellView::kRecordsRow);
        });
    }
    handleWindowAccessoryView();
}

void TKController::tableViewSelectionDidChange()
{
    if (m_mainWindow == nullptr)
        return;
    const QList<int> rows = m_mainWindow->selectedRecordRows(MainWindow::kColumnView);
    if (rows.size() > 1) {
        validateUIControls();
        return;
    }
    if (rows.isEmpty()) {
        for (const auto button : {MainWindow::RecordButton::Delete, MainWindow::RecordButton::Edit,
                 MainWindow::RecordButton::ColumnDuplicate})
            m_mainWindow->setRecordButtonEnabled(button, false);
        validateUIControls();
        return;
    }
    TessarinDataBaseWrapper& wrapper = facade();
    const QVariantMap shown = m_browser->recordForRow(rows.first());
    if (!shown.isEmpty()) {
        const std::uint32_t item = wrapper.seacrchIndexFroRecordWithDuid(shown.value(kRecordUniqueID).toUInt());
        if (item != TessarinDataBaseWrapper::kNoRecordIndex) {
            wrapper.addRecentlyViewedRecord(recordIDText(shown));
            eventLog().addLogEvent(QStringLiteral("View Record"), loggedTitle(shown), QString(), QString());
            wrapper.addMostViewedRecord(std::int32_t(item), true);
            // The row was drawn before the view was counted, so its dictionary carries the old count: storing it
            // back would set the count back and record a change. The facade already holds the record with the new
            // count and writes it with the next save, so only the view is recorded.
            QVariantMap counted;
            if (wrapper.propertiesofItem(item, &counted) == FacadeResult::Success && m_recordDetailsPane != nullptr)
                m_recordDetailsPane->setRecordDictionary(counted, item);
        }
    }
    validateUIControls();
}

void TKController::selectRecordsAction()
{
    setEditingRecordsList(!m_browser->isRecordsInEditState());
    refreshSelectAllButton();
}

void TKController::setEditingRecordsList(bool editing)
{
    m_screenFactory.hideFontPanel();
    m_browser->setRecordsInEditState(editing);
    m_selectedRecords.clear();
    if (m_mainWindow == nullptr)
        return;
    m_mainWindow->showSelectionMode(editing);
    reloadRecordTable();
}

void TKController::recordListCellView(TSNRecordListCellView* row, bool didSelect)
{
    if (!m_browser->tickRow(int(row->recordIndex()), row->recordDictionary(), didSelect))
        return;
    refreshSelectAllButton();
    if (m_mainWindow != nullptr)
        m_mainWindow->redrawRecordList();
}

void TKController::selectAllRecords()
{
    m_browser->toggleAllTicked();
    refreshSelectAllButton();
    reloadRecordTable();
}

void TKController::refreshSelectAllButton()
{
    if (m_mainWindow != nullptr)
        m_mainWindow->showAllRecordsTicked(m_browser->allRecordsTicked());
}

void TKController::showDashboardItems(const TKIndexSet& items, int feedbackType)
{
    m_currentFeedbackType = feedbackType;
    m_browser->showDashboardItems(items);
    if (m_mainWindow == nullptr)
        return;
    m_mainWindow->showDashboardBanner(dashboardTitle(feedbackType));
}

void TKController::closeDashboardItems()
{
    if (m_browser->closeDashboardItems())
        updateTables();
    if (m_mainWindow != nullptr)
        m_mainWindow->hideDashboardBanner();
}

void TKController::universalMaskAction()
{
    TSNUtility::setUniversallyMasked(!TSNUtility::universallyMasked());
    updateUniversalMask();
}

void TKController::updateUniversalMask()
{
    if (m_mainWindow != nullptr)
        m_mainWindow->showUniversallyMasked(TSNUtility::universallyMasked());
    if (m_recordDetailsPane != nullptr)
        m_recordDetailsPane->reloadDetailsTable();
}

void TKController::handleWindowAccessoryView()
{
    // Windows here take no title-bar accessory: the mask switch stays in the View menu.
    updateUniversalMask();
}

void TKController::fontChanged()
{
    noteStep(QStringLiteral("fontChanged"));
    m_requiredCellHeight = TSNRecordListCellView::requiredHeihtOfCell();
    if (m_recordListModel != nullptr)
        m_recordListModel->reload();
    if (m_recordDetailsPane != nullptr)
        m_recordDetailsPane->reloadDetailsTable();
}

// --- The left pane and the screens of its rows ---

TSNLeftPaneViewController* TKController::leftPaneViewController() const
{
    return m_mainWindow != nullptr ? m_mainWindow->leftPane() : nullptr;
}

void TKController::connectLeftPaneAndTree()
{
    connect(m_mainWindow->leftPane()->tableView()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this] { leftPaneSelectionDidChange(); });
    connectTreeView();
}

int TKController::leftPaneSelectedRow() const
{
    const TSNLeftPaneViewController* pane = leftPaneViewController();
    const int row = pane != nullptr ? pane->selectedRow() : -1;
    return row < 0 ? TSNLeftPaneCellView::kRecordsRow : row;
}

void TKController::reloadLeftPaneAndSelectFirstRow()
{
    noteStep(QStringLiteral("reloadLeftPaneAndSelectFirstRow"));
    if (TSNLeftPaneViewController* pane = leftPaneViewController()) {
        pane->reload();
        pane->selectRow(TSNLeftPaneCellView::kRecordsRow);
    }
}

void TKController::leftPaneSelectionDidChange()
{
    if (m_puttingBackLeftPaneSelection)
        return;
    const int row = leftPaneViewController()->selectedRow();
    if (row < 0)
        return;
    closeDashboardItems();
    showScreenForType(row);
}

void TKController::selectLeftPaneRowQuietly(int row)
{
    TSNLeftPaneViewController* pane = leftPaneViewController();
    if (pane == nullptr)
        return;
    m_puttingBackLeftPaneSelection = true;
    pane->selectRow(row);
    m_puttingBackLeftPaneSelection = false;
}

void TKController::showScreenForType(int row)
{
    const int method = store().getSyncObjectForKey(StartupKeys::kSyncMethod, facade().getDefaultUser()).toInt();
    const bool cloudUser = method != SyncMethod::kWiFiOnly && method != SyncMethod::kNone;
    switch (row) {
    case TSNLeftPaneCellView::kRecordsRow:
        showRecordsView();
        break;
    case TSNLeftPaneCellView::kDashboardRow:
        // Declined once, the offer is not made again in this session: the row then shows the local dashboard.
        if (!cloudUser && !m_dashboardOfferDeclined) {
            showDashboardNotAvailableAlert();
            return;
        }
        showDashboardViewController();
        break;
    case TSNLeftPaneCellView::kBackupRow:
        if (ReachabilityMonitor::shared().currentReachabilityStatus() == ReachabilityMonitor::Status::NotReachable
            && !m_screenFactory.exists(ScreenFactory::Screen::Backups)) {
            TKRunAlertPanel(kAlertTitle,
                QStringLiteral("You must be connected to the Internet to view this - please check your network "
                               "connection."),
                QStringLiteral("OK"));
            selectLeftPaneRowQuietly(m_selectedRow);
            return;
        }
        if (!cloudUser) {
            showBackupNotAvailableAlert();
            return;
        }
        showBackupViewController();
        break;
    case TSNLeftPaneCellView::kSettingsRow:
        showSettingsViewController();
        break;
    case TSNLeftPaneCellView::kCategoriesRow:
        showCategoriesViewController();
        break;
    case TSNLeftPaneCellView::kTypesRow:
        showTypesViewController();
        break;
    case TSNLeftPaneCellView::kLockRow:
        m_lockFlow->displayLockPanel();
        break;
    default:
        break;
    }
    if (row != TSNLeftPaneCellView::kLockRow)
        m_selectedRow = row;
    selectLeftPaneRowQuietly(m_selectedRow);
}

void TKController::showInContentBox(QWidget& page)
{
    if (m_mainWindow != nullptr)
        m_mainWindow->showScreen(page);
}

void TKController::showFactoryScreen(ScreenFactory::Screen screen, int row)
{
    // The settings screen hides its font panel before it is refreshed or another screen is made.
    m_screenFactory.hideFontPanel();
    showInContentBox(m_screenFactory.screenForShowing(screen, TSNLeftPaneCellView::contentForRow(row).title));
}

void TKController::showRecordsView()
{
    m_screenFactory.hideFontPanel();
    if (m_mainWindow != nullptr)
        m_mainWindow->showRecordsScreen();
}

void TKController::showDashboardViewController()
{
    showFactoryScreen(ScreenFactory::Screen::Dashboard, TSNLeftPaneCellView::kDashboardRow);
}

void TKController::showBackupViewController()
{
    showFactoryScreen(ScreenFactory::Screen::Backups, TSNLeftPaneCellView::kBackupRow);
}

void TKController::showSettingsViewController()
{
    showFactoryScreen(ScreenFactory::Screen::Settings, TSNLeftPaneCellView::kSettingsRow);
}

void TKController::showCategoriesViewController()
{
    showFactoryScreen(ScreenFactory::Screen::Categories, TSNLeftPaneCellView::kCategoriesRow);
}

void TKController::showTypesViewController()
{
    showFactoryScreen(ScreenFactory::Screen::Types, TSNLeftPaneCellView::kTypesRow);
}

bool TKController::offerSwitchToCloudSync(const QString& feature)
{
    const int answer = TKRunAlertPanel(kAlertTitle,
        feature + QStringLiteral(" is available only for cloud sync users. Would you like to switch to cloud sync?"),
        QStringLiteral("Yes"), QStringLiteral("No"));
    if (answer != kAlertDefaultReturn)
        return false;
    showSettingsViewController();
    selectSyncSettings();
    m_selectedRow = TSNLeftPaneCellView::kSettingsRow;
    return true;
}

// After either alert the pane names the screen shown, never the one refused while another is up.
void TKController::showDashboardNotAvailableAlert()
{
    if (!offerSwitchToCloudSync(QStringLiteral("Tessarin Dashboard"))) {
        m_dashboardOfferDeclined = true;
        showDashboardViewController();
        m_selectedRow = TSNLeftPaneCellView::kDashboardRow;
    }
    selectLeftPaneRowQuietly(m_selectedRow);
}

void TKController::showBackupNotAvailableAlert()
{
    (void)offerSwitchToCloudSync(QStringLiteral("Tessarin Backup"));
    selectLeftPaneRowQuietly(m_selectedRow);
}

void TKController::selectSyncSettings()
{
    m_screenFactory.selectSettingsAtIndex(kSyncSettingsRow);
    schedule(kSyncPaneDelayMs, [this] { m_screenFactory.showSyncSettings(); });
}

SyncButtonSpin& TKController::syncButtonSpin()
{
    if (m_syncButtonSpin == nullptr)
        m_syncButtonSpin = new SyncButtonSpin(this);
    return *m_syncButtonSpin;
}

void TKController::animateSyncButton(bool animate)
{
    // The spin is made here on the main thread before any other thread may ask for it.
    if (m_syncButtonSpin == nullptr && QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, animate] { animateSyncButton(animate); }, Qt::QueuedConnection);
        return;
    }
    syncButtonSpin().setSpinning(animate);
}
