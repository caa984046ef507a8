// The records the list shows, in which order: the filters, the search and the sort asked of the facade once per
// refresh, or the dashboard's list while that is shown.
#include "app/RecordBrowser.h"

#include "app/RecordBrowser/FilterBar.h"
#include "app/RecordBrowser/ListViewColumns.h"
#include "app/RecordBrowser/RecordViews.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"

std::optional<TKIndexSet> RecordBrowser::itemsForDiscriptionTable(bool recreate)
{
    if (m_dashboardItems)
        return m_dashboardItems;
    if (!recreate && m_currentList)
        return m_currentList;
    const int typeEntry = chosenTypeEntry();
    if (typeEntry < 0) {
        m_currentList.reset();
        return std::nullopt;
    }
    QString category;
    QString type;
    if (typeEntry == 0) {
        if (m_filterBar->chosenCategoryEntry() > 0)
            category = m_filteredCategoryID;
    } else {
        category = m_filteredCategoryID;
        type = m_filteredTypeID;
    }
    const ListChoice choice = listChoice(category, type);
    if (m_listRefreshDepth > 0 && m_currentList && m_currentListChoice == choice)
        return m_currentList;
    m_currentList.reset();
    m_currentListChoice = choice;
    const QString& search = choice.search;
    TessarinDataBaseWrapper& wrapper = facade();
    TKIndexSet list;
    if (m_recordSortType == ListViewColumns::kSortMostViewed) {
        const QList<std::uint32_t> items = m_showOnlyFavoriteRecords
            ? wrapper.mostViewedFavoriteRecordsIndeciesFor(search, category, type, m_sortAscending)
            : wrapper.mostViewedAllRecordsIndeciesFor(search, category, type, m_sortAscending);
        for (const std::uint32_t item : items)
            list.addIndex(item);
    } else {
        const int column = ListViewColumns::facadeSortColumn(m_recordSortType);
        // A failed query leaves the list empty, which is what the list then shows.
        if (m_showOnlyFavoriteRecords)
            (void)wrapper.favoriteItemsOfCategory(category, type, search, column, m_sortAscending, &list);
        else
            (void)wrapper.itemsOfCategory(category, type, search, column, m_sortAscending, &list);
    }
    m_currentList = list;
    return m_currentList;
}

int RecordBrowser::chosenTypeEntry() const
{
    return m_filterBar != nullptr ? m_filterBar->chosenTypeEntry() : -1;
}

QString RecordBrowser::shownTypeUID() const
{
    return chosenTypeEntry() > 0 ? m_filteredTypeID : QString();
}

int RecordBrowser::numberOfRowsInTableView()
{
    if (!listMayShow() || m_filterBar == nullptr)
        return 0;
    if (chosenTypeEntry() < 0 && (m_recordViews == nullptr || !m_recordViews->smartTypesHaveSelection()))
        return 0;
    if (m_dashboardItems)
        return m_dashboardItems->count();
    const std::optional<TKIndexSet> list = itemsForDiscriptionTable(true);
    const int rows = list ? list->count() : 0;
    if (rows == 0)
        Q_EMIT listShowsNothing();
    return rows;
}

QVariantMap RecordBrowser::recordForRow(int row) const
{
    QVariantMap record;
    if (const auto item = itemIndexForRow(row))
        (void)facade().propertiesofItem(*item, &record); // an index the facade does not know leaves the row empty
    return record;
}

const TKIndexSet* RecordBrowser::listInUse() const
{
    if (m_dashboardItems)
        return &*m_dashboardItems;
    return m_currentList ? &*m_currentList : nullptr;
}

std::optional<std::uint32_t> RecordBrowser::itemIndexForRow(int row) const
{
    const TKIndexSet* list = listInUse();
    if (list == nullptr || row < 0 || row >= list->count())
        return std::nullopt;
    return list->indexAtIndex(row);
}

void RecordBrowser::showDashboardItems(const TKIndexSet& items)
{
    m_dashboardItems = items;
    Q_EMIT listChanged();
    if (m_filterBar != nullptr)
        m_filterBar->setFilterPopupsEnabled(false);
}

bool RecordBrowser::closeDashboardItems()
{
    const bool shown = m_dashboardItems.has_value();
    m_dashboardItems.reset();
    if (m_filterBar != nullptr)
        m_filterBar->setFilterPopupsEnabled(true);
    return shown;
}

QVariantList RecordBrowser::itemsForSelectedCategoryAndType(bool recreate, int* selectedItemIndex)
{
    if (recreate || !m_listViewRecords) {
        QVariantList records;
        const TKIndexSet items = listViewItems();
        if (items.count() > 0)
            (void)facade().objectsAtIndexes(&items, &records); // none for an index the facade no longer has
        m_listViewRecords = records;
    }
    if (selectedItemIndex != nullptr) {
        const std::optional<std::uint32_t> item = listViewCurrentItem();
        *selectedItemIndex = item ? int(*item) : -1;
    }
    return *m_listViewRecords;
}

QVariantList RecordBrowser::getLocalRecordsArray()
{
    QVariantList local;
    const std::optional<TKIndexSet> items = itemsForDiscriptionTable(true);
    if (!items)
        return local;
    QVariantList records;
    (void)facade().objectsAtIndexes(&*items, &records); // none: nothing is local
    for (const QVariant& record : records) {
        if (record.toMap().value(kRecordIsLocalOnly).toBool())
            local.append(record);
    }
    return local;
}

QVariantList RecordBrowser::getFavoriteRecordsArrayFromIndices(const TKIndexSet& indexes)
{
    QVariantList favourites;
    QVariantList records;
    (void)facade().objectsAtIndexes(&indexes, &records); // none: nothing is a favourite
    for (const QVariant& record : records) {
        if (record.toMap().value(kRecordFavourite).toInt() == 1)
            favourites.append(record);
    }
    return favourites;
}

void RecordBrowser::reloadSortAndEntries()
{
    if (facade().numberOfRecords() == 0)
        return;
    reloadSort();
    reloadTypes();
    reloadCategories();
}
