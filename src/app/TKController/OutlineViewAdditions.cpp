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
#include "widgets/ImageAndTextCell.h"

#include <QMenu>
#include <QTableView>
#include <QTreeView>

void TKController::connectTreeView()
{
    QTreeView& tree = *m_mainWindow->mTreeViewOutlineView;
    m_treeOutlineModel = new TreeOutlineModel(*m_browser, *this, this);
    tree.setModel(m_treeOutlineModel);
    tree.setItemDelegate(new ImageAndTextCell(&tree));
    tree.setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree.setSelectionMode(QAbstractItemView::SingleSelection);
    tree.setDragEnabled(true);
    tree.setAcceptDrops(true);
    tree.setDropIndicatorShown(true);
    tree.setDragDropMode(QAbstractItemView::DragDrop);
    tree.setDefaultDropAction(Qt::MoveAction);
    tree.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree.selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this] { outlineViewSelectionDidChange(); });
    connect(&tree, &QWidget::customContextMenuRequested, this, [this, &tree](const QPoint& point) {
        if (QMenu* menu = extendMenuforEvent(point, tree))
            menu->popup(tree.viewport()->mapToGlobal(point));
    });
}

void TKController::reloadTreeView()
{
    if (m_mainWindow == nullptr)
        return;
    QTreeView& tree = *m_mainWindow->mTreeViewOutlineView;
    if (m_treeOutlineModel != nullptr && tree.model() == m_treeOutlineModel)
        m_treeOutlineModel->reload();
    else
        tree.reset();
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
    const QModelIndexList rows = m_mainWindow->mTreeViewOutlineView->selectionModel()->selectedRows();
    const std::optional<std::uint32_t> item =
        rows.isEmpty() ? std::nullopt : m_treeOutlineModel->itemIndexAt(rows.first());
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
    if (m_mainWindow == nullptr || &outline != m_mainWindow->mTreeViewOutlineView)
        return nullptr;
    outline.setFocus(Qt::MouseFocusReason);
    const QModelIndex row = outline.indexAt(position);
    // Only a record row (under a type) has a menu.
    if (!row.isValid() || !row.parent().isValid())
        return nullptr;
    outline.selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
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
