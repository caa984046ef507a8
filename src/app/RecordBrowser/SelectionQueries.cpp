// The questions the main window's commands ask about the selection: is one record selected, which one (item index
// and dictionary), its type, which records an export takes and in which order the list view lists its records.
// The answer depends on the record view shown.
#include "app/RecordBrowser.h"

#include "app/RecordBrowser/RecordViews.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/TSNUID.h"

void RecordBrowser::setRecordViews(RecordViews* views)
{
    m_recordViews = views;
}

int RecordBrowser::shownViewTag() const
{
    return m_recordViews != nullptr ? m_recordViews->shownRecordView() : RecordViews::kNoRecordView;
}

QList<int> RecordBrowser::selectedRowsOfView(int view) const
{
    return m_recordViews != nullptr ? m_recordViews->selectedRecordRows(view) : QList<int>();
}

std::optional<std::uint32_t> RecordBrowser::selectedTreeRecord() const
{
    // Level 0 rows are headings; record rows sit under them and carry their item index.
    return m_recordViews != nullptr ? m_recordViews->selectedTreeItem() : std::nullopt;
}

std::optional<std::uint32_t> RecordBrowser::selectedColumnRecord()
{
    // The record list is only filled while the type pop-up has a choice.
    if (chosenTypeEntry() < 0)
        return std::nullopt;
    const QList<int> rows = selectedRowsOfView(RecordViews::kColumnView);
    if (rows.isEmpty())
        return std::nullopt;
    // The row is a position in the list the table shows (the dashboard's list while that is shown), never in
    // another ordering of the records.
    const std::optional<TKIndexSet> shown = itemsForDiscriptionTable(false);
    if (!shown || rows.first() >= shown->count())
        return std::nullopt;
    return shown->indexAtIndex(rows.first());
}

bool RecordBrowser::isItemNotSelected()
{
    switch (shownViewTag()) {
    case RecordViews::kColumnView:
        return !selectedRowsOfView(RecordViews::kColumnView).isEmpty();
    case RecordViews::kListView:
        return selectedRowsOfView(RecordViews::kListView).size() == 1;
    case RecordViews::kTreeView:
        return m_recordViews->treeHasSelection();
    default:
        return true;
    }
}

QVariantList RecordBrowser::allTypesWithRecreateFlag(bool recreate)
{
    if (recreate || !m_allTypes)
        m_allTypes = facade().allTypesForCategory(QString(), searchText());
    return *m_allTypes;
}

std::optional<TKIndexSet> RecordBrowser::sortedItemsForListView()
{
    if (m_recordViews == nullptr)
        return std::nullopt;
    int column = 3; // "Field 1"
    bool ascending = true;
    if (shownViewTag() == RecordViews::kListView) {
        if (m_listSortDescriptors.isEmpty())
            return std::nullopt;
        column = m_listSortDescriptors.first().key.toInt();
        ascending = m_listSortDescriptors.first().ascending;
    }
    TKIndexSet items;
    // A failed query (an unknown column) lists nothing.
    if (facade().itemsOfCategory(m_filteredCategoryID, m_filteredTypeID, searchText(), column, ascending, &items)
        != FacadeResult::Success)
        return TKIndexSet();
    return items;
}

TKIndexSet RecordBrowser::listViewItems()
{
    // The list view shows the records of the filters and search in its own sort order.
    if (!listMayShow())
        return TKIndexSet();
    return sortedItemsForListView().value_or(TKIndexSet());
}

std::optional<std::uint32_t> RecordBrowser::listViewCurrentItem()
{
    if (m_recordViews == nullptr)
        return std::nullopt;
    const int row = m_recordViews->currentListRow();
    const std::optional<TKIndexSet> items = sortedItemsForListView();
    if (row < 0 || !items || row >= items->count())
        return std::nullopt;
    return items->indexAtIndex(row);
}

std::optional<QVariantMap> RecordBrowser::itemPropertiesForTableViewSelectedRow(std::int64_t* itemIndex)
{
    if (itemIndex != nullptr)
        *itemIndex = -1;
    std::optional<std::uint32_t> item;
    switch (shownViewTag()) {
    case RecordViews::kColumnView:
        item = selectedColumnRecord();
        break;
    case RecordViews::kListView: {
        if (selectedRowsOfView(RecordViews::kListView).size() != 1)
            return std::nullopt;
        // The row's item comes from the list as it is now; a row past its end names no record.
        item = listViewCurrentItem();
        break;
    }
    case RecordViews::kTreeView:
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

QString RecordBrowser::typeUIDForTableViewSelectedRow(std::int64_t* itemIndex)
{
    if (itemIndex != nullptr)
        *itemIndex = -1;
    std::optional<std::uint32_t> item;
    switch (shownViewTag()) {
    case RecordViews::kColumnView:
        if (allTypesWithRecreateFlag(false).isEmpty())
            return QString();
        item = selectedColumnRecord();
        break;
    case RecordViews::kListView: {
        const QList<int> rows = selectedRowsOfView(RecordViews::kListView);
        const std::optional<TKIndexSet> sorted = sortedItemsForListView();
        if (!rows.isEmpty() && sorted && rows.first() < sorted->count())
            item = sorted->indexAtIndex(rows.first());
        break;
    }
    case RecordViews::kTreeView:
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

TKIndexSet RecordBrowser::indexSetForExporting(bool allRecords)
{
    TKIndexSet items;
    switch (shownViewTag()) {
    case RecordViews::kColumnView:
        if (allRecords) {
            if (const std::optional<TKIndexSet> sorted = sortedItemsForListView())
                items = *sorted;
        } else if (const auto item = selectedColumnRecord()) {
            items.addIndex(*item);
        }
        break;
    case RecordViews::kListView: {
        const std::optional<TKIndexSet> sorted = sortedItemsForListView();
        if (!sorted || sorted->count() == 0)
            break;
        if (allRecords)
            return *sorted;
        for (const int row : selectedRowsOfView(RecordViews::kListView)) {
            if (row < sorted->count())
                items.addIndex(sorted->indexAtIndex(row));
        }
        break;
    }
    case RecordViews::kTreeView:
        if (allRecords)
            (void)facade().itemsOfCategory(m_filteredCategoryID, m_filteredTypeID, searchText(), &items); // none
        else if (const auto item = selectedTreeRecord())
            items.addIndex(*item);
        break;
    default:
        break;
    }
    return items;
}

bool RecordBrowser::validateWebLogin()
{
    if (shownViewTag() == RecordViews::kListView && selectedRowsOfView(RecordViews::kListView).size() != 1)
        return false;
    return typeUIDForTableViewSelectedRow(nullptr) == TSNUID::kWebLoginUID;
}

bool RecordBrowser::validateEmailSingleRecord()
{
    if (m_recordViews == nullptr)
        return false;
    if (shownViewTag() == RecordViews::kListView)
        return selectedRowsOfView(RecordViews::kListView).size() == 1;
    return !selectedRowsOfView(RecordViews::kColumnView).isEmpty();
}
