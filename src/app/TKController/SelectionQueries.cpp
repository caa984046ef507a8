// The questions the main window's commands ask about the selection: is one record selected, which one (item index
// and dictionary), its type, which records an export takes and in which order the list view lists its records.
// The answer depends on the record view shown.
#include "app/TKController.h"

#include "app/MainWindow.h"
#include "app/RecordListModel.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QTableView>
#include <QTreeView>

#include <algorithm>

namespace {

// The rows selected in a view, lowest first.
QList<int> selectedRows(const QAbstractItemView& view)
{
    QList<int> rows;
    if (view.selectionModel() == nullptr)
        return rows;
    for (const QModelIndex& index : view.selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

int TKController::shownViewTag() const
{
    if (m_mainWindow == nullptr)
        return -1;
    const QString page = m_mainWindow->currentPageIdentifier();
    for (const int tag : {MainWindow::kColumnView, MainWindow::kListView, MainWindow::kTreeView}) {
        if (page == MainWindow::pageIdentifier(tag))
            return tag;
    }
    return -1;
}

std::optional<std::uint32_t> TKController::selectedTreeRecord() const
{
    const QTreeView& outline = *m_mainWindow->mTreeViewOutlineView;
    if (outline.selectionModel() == nullptr || !outline.selectionModel()->hasSelection())
        return std::nullopt;
    const QModelIndex row = outline.selectionModel()->selectedRows().value(0);
    // Level 0 rows are headings; record rows sit under them and carry their item index.
    if (!row.parent().isValid())
        return std::nullopt;
    bool isNumber = false;
    const qlonglong item = row.data(RecordListModel::ItemIndexRole).toLongLong(&isNumber);
    if (!isNumber || item < 0)
        return std::nullopt;
    return std::uint32_t(item);
}

std::optional<std::uint32_t> TKController::selectedColumnRecord()
{
    // The record list is only filled while the type pop-up has a choice.
    if (m_browser->chosenTypeEntry() < 0)
        return std::nullopt;
    const QList<int> rows = selectedRows(*m_mainWindow->mColumnViewDescriptionTable);
    if (rows.isEmpty())
        return std::nullopt;
    // The row is a position in the list the table shows (the dashboard's list while that is shown), never in
    // another ordering of the records.
    const std::optional<TKIndexSet> shown = itemsForDiscriptionTable(false);
    if (!shown || rows.first() >= shown->count())
        return std::nullopt;
    return shown->indexAtIndex(rows.first());
}

bool TKController::isItemNotSelected()
{
    switch (shownViewTag()) {
    case MainWindow::kColumnView:
        return !selectedRows(*m_mainWindow->mColumnViewDescriptionTable).isEmpty();
    case MainWindow::kListView:
        return selectedRows(*m_mainWindow->mListViewTypesTable).size() == 1;
    case MainWindow::kTreeView: {
        const QItemSelectionModel* selection = m_mainWindow->mTreeViewOutlineView->selectionModel();
        return selection != nullptr && selection->hasSelection();
    }
    default:
        return true;
    }
}

std::optional<TKIndexSet> TKController::sortedItemsForListView()
{
    if (m_mainWindow == nullptr)
        return std::nullopt;
    int column = 3; // "Field 1"
    bool ascending = true;
    if (shownViewTag() == MainWindow::kListView) {
        if (m_listSortDescriptors.isEmpty())
            return std::nullopt;
        column = m_listSortDescriptors.first().key.toInt();
        ascending = m_listSortDescriptors.first().ascending;
    }
    TKIndexSet items;
    // A failed query (an unknown column) lists nothing.
    if (facade().itemsOfCategory(selectedCategoryUID(), selectedTypeUID(), searchText(), column, ascending, &items)
        != FacadeResult::Success)
        return TKIndexSet();
    return items;
}

std::optional<QVariantMap> TKController::itemPropertiesForTableViewSelectedRow(std::int64_t* itemIndex)
{
    if (itemIndex != nullptr)
        *itemIndex = -1;
    std::optional<std::uint32_t> item;
    switch (shownViewTag()) {
    case MainWindow::kColumnView:
        item = selectedColumnRecord();
        break;
    case MainWindow::kListView: {
        if (selectedRows(*m_mainWindow->mListViewTypesTable).size() != 1)
            return std::nullopt;
        // The row's item comes from the list as it is now; a row past its end names no record.
        item = listViewCurrentItem();
        break;
    }
    case MainWindow::kTreeView:
        item = selectedTreeRecord();
        break;
    default:
        return std::nullopt;
    }
    if (!item)
        return std::nullopt;
    QVariantMap record;
    if (facade().propertiesofItem(*item, &record) != FacadeResult::Success)
        return std::nullopt;
    if (itemIndex != nullptr)
        *itemIndex = *item;
    return record;
}

QString TKController::typeUIDForTableViewSelectedRow(std::int64_t* itemIndex)
{
    if (itemIndex != nullptr)
        *itemIndex = -1;
    std::optional<std::uint32_t> item;
    switch (shownViewTag()) {
    case MainWindow::kColumnView:
        if (allTypesWithRecreateFlag(false).isEmpty())
            return QString();
        item = selectedColumnRecord();
        break;
    case MainWindow::kListView: {
        const QList<int> rows = selectedRows(*m_mainWindow->mListViewTypesTable);
        const std::optional<TKIndexSet> sorted = sortedItemsForListView();
        if (!rows.isEmpty() && sorted && rows.first() < sorted->count())
            item = sorted->indexAtIndex(rows.first());
        break;
    }
    case MainWindow::kTreeView:
        item = selectedTreeRecord();
        break;
    default:
        break;
    }
    if (!item)
        return QString();
    if (itemIndex != nullptr)
        *itemIndex = *item;
    QVariantMap record;
    if (facade().propertiesofItem(*item, &record) != FacadeResult::Success)
        return QString();
    return record.value(kRecordTypeUID).toString();
}

TKIndexSet TKController::indexSetForExporting(bool allRecords)
{
    TKIndexSet items;
    switch (shownViewTag()) {
    case MainWindow::kColumnView:
        if (allRecords) {
            if (const std::optional<TKIndexSet> sorted = sortedItemsForListView())
                items = *sorted;
        } else if (const auto item = selectedColumnRecord()) {
            items.addIndex(*item);
        }
        break;
    case MainWindow::kListView: {
        const std::optional<TKIndexSet> sorted = sortedItemsForListView();
        if (!sorted || sorted->count() == 0)
            break;
        if (allRecords)
            return *sorted;
        for (const int row : selectedRows(*m_mainWindow->mListViewTypesTable)) {
            if (row < sorted->count())
                items.addIndex(sorted->indexAtIndex(row));
        }
        break;
    }
    case MainWindow::kTreeView:
        if (allRecords)
            (void)facade().itemsOfCategory(selectedCategoryUID(), selectedTypeUID(), searchText(), &items); // none
        else if (const auto item = selectedTreeRecord())
            items.addIndex(*item);
        break;
    default:
        break;
    }
    return items;
}

bool TKController::validateWebLogin()
{
    if (shownViewTag() == MainWindow::kListView && selectedRows(*m_mainWindow->mListViewTypesTable).size() != 1)
        return false;
    return typeUIDForTableViewSelectedRow(nullptr) == kWebLoginUID;
}

bool TKController::validateEmailSingleRecord()
{
    if (m_mainWindow == nullptr)
        return false;
    if (shownViewTag() == MainWindow::kListView)
        return selectedRows(*m_mainWindow->mListViewTypesTable).size() == 1;
    return !selectedRows(*m_mainWindow->mColumnViewDescriptionTable).isEmpty();
}
