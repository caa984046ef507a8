// The tree view of the main window (types with their records, dragging a record onto another type, the record
// menu of a right click) and the outline of the records received from other cloud accounts.
#include "app/TKController.h"

#include "app/MainWindow.h"
#include "app/ReceivedRecordsOutline.h"
#include "app/RecordBrowser/TreeOutlineModel.h"
#include "app/TKEventLoggerWindowController.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "lock/SyncProgressPanel.h"

#include <QAbstractItemView>
#include <QMenu>

void TKController::connectTreeView()
{
    MainWindow& window = *m_mainWindow;
    m_treeOutlineModel = new TreeOutlineModel(*m_browser, *this, this);
    window.setOutlineModel(m_treeOutlineModel);
    connect(&window, &MainWindow::outlineSelectionChanged, this, [this] { outlineViewSelectionDidChange(); });
    connect(&window, &MainWindow::recordMenuRequested, this,
        [this](int view, const QPoint& position, const QPoint& globalPosition) {
            if (view == MainWindow::kTreeView && m_mainWindow->selectOutlineRecordAt(position))
                extendMenuForEvent()->popup(globalPosition);
        });
}

void TKController::reloadTreeView()
{
    if (m_mainWindow == nullptr)
        return;
    if (m_mainWindow->outlineShows(m_treeOutlineModel))
        m_treeOutlineModel->reload();
    else
        m_mainWindow->resetOutline();
}

bool TKController::outlineHidesValues()
{
    return m_deviceSync->syncProgressPanel().isVisible();
}

bool TKController::outlineAcceptDrop(std::uint32_t item, const QVariantMap& type)
{
    const QString typeUID = type.value(kItemUID).toString();
    if (typeUID.isEmpty() || m_shouldLockInfoDisplay || !m_shouldCreateDatabase)
        return false;
    TessarinDataBaseWrapper& wrapper = facade();
    // The index came from a drag: it must still name a stored record before anything is read or written.
    if (qsizetype(item) >= wrapper.numberOfRecords())
        return false;
    QVariantMap record;
    if (wrapper.propertiesofItem(item, &record) != FacadeResult::Success || record.isEmpty())
        return false;
    record.insert(kRecordTypeUID, typeUID);
    record.insert(kItemIconID, type.value(kItemIconID));
    record.remove(kRecordCustomFields);
    if (const FacadeResult result = wrapper.replaceItem(record, item); result != FacadeResult::Success) {
        reportFailedChange(result);
        return false;
    }
    if (m_mainWindow != nullptr)
        m_mainWindow->resetSmartTypesTable();
    reloadTreeView();
    return true;
}

void TKController::outlineViewSelectionDidChange()
{
    if (m_mainWindow == nullptr || m_treeOutlineModel == nullptr)
        return;
    const std::optional<std::uint32_t> item = m_mainWindow->selectedTreeItem();
    QVariantMap record;
    if (item && facade().propertiesofItem(*item, &record) == FacadeResult::Success) {
        TessarinDataBaseWrapper& wrapper = facade();
        wrapper.addMostViewedRecord(std::int32_t(*item), true);
        wrapper.addRecentlyViewedRecord(recordIDText(record));
        eventLog().addLogEvent(QStringLiteral("View Record"), loggedTitle(record), QString(), QString());
    } else {
        for (const auto button :
            {MainWindow::RecordButton::Delete, MainWindow::RecordButton::Edit, MainWindow::RecordButton::TreeDuplicate})
            m_mainWindow->setRecordButtonEnabled(button, false);
    }
    validateUIControls();
}

QMenu* TKController::extendMenuforEvent(const QPoint& position, QAbstractItemView& outline)
{
    // Only a record row (under a type) has a menu.
    if (m_mainWindow == nullptr || !m_mainWindow->isRecordOutline(outline)
        || !m_mainWindow->selectOutlineRecordAt(position))
        return nullptr;
    return extendMenuForEvent();
}

void TKController::setMReceivedRecordSummaryArray(const QVariantList& summaries)
{
    m_receivedRecordSummaries = summaries;
    if (m_receivedOutline != nullptr)
        m_receivedOutline->setSummaries(summaries);
}

ReceivedRecordsOutline& TKController::mRecordsReceivedOutlineView()
{
    if (m_receivedOutline == nullptr) {
        // The records-received panel takes the outline in; until then the main window (or the controller) owns it.
        m_receivedOutline = new ReceivedRecordsOutline(m_mainWindow);
        m_receivedOutline->hide();
        if (m_mainWindow == nullptr) {
            QPointer<ReceivedRecordsOutline> outline = m_receivedOutline;
            connect(this, &QObject::destroyed, [outline] { delete outline.data(); });
        }
        m_receivedOutline->setSummaries(m_receivedRecordSummaries);
    }
    return *m_receivedOutline;
}
