#pragma once

#include "facade/PreferenceArchive.h"
#include "facade/RecordFilterCounts.h"
#include "model/TKIndexSet.h"

#include <QHash>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class FilterBar;
class RecordViews;
class TessarinDataBaseWrapper;

// The record list's state and its answers: the category and type chosen, favourites or local only, the search
// text, the sort, the positions the list shows, the ticked records and the entries of the filter pop-ups. It reaches
// the window's header only through a FilterBar; listChanged() asks for the list's views to be reloaded,
// entriesChanged() says the pop-ups' entries were rebuilt.
class RecordBrowser : public QObject {
    Q_OBJECT

public:
    // The category pop-up's "Local Only" and "Favorites" entries carry these UIDs; neither is a stored category,
    // so choosing one clears the category filter. "favourite" is the record key of the favourite mark.
    static inline const QString kLocalOnlyUID = QStringLiteral("0000000000000100");
    static inline const QString kFavoriteUID = QStringLiteral("favourite");
    // Marks the category pop-up's items that are filter entries (the legacy items carry none).
    static constexpr int kFilterEntryRole = Qt::UserRole + 1;
    static constexpr int kLastSortType = 6;

    explicit RecordBrowser(QObject* parent = nullptr);

    // The window's header; none (no window yet) leaves the choices as they are and the list unfilled.
    void setFilterBar(FilterBar* bar);
    FilterBar* filterBar() const { return m_filterBar; }
    // The type pop-up's entry chosen; -1 for none (or no header).
    int chosenTypeEntry() const;

    // --- The choices ---
    QString searchText() const;
    QString filteredCategoryID() const { return m_filteredCategoryID; }
    QString filteredTypeID() const { return m_filteredTypeID; }
    void setFilteredCategoryID(const QString& uid) { m_filteredCategoryID = uid; }
    void setFilteredTypeID(const QString& uid) { m_filteredTypeID = uid; }
    // The type the list is filtered by: none while the type pop-up shows all types.
    QString shownTypeUID() const;
    int recordSortType() const { return m_recordSortType; }
    void setRecordSortType(int sortType) { m_recordSortType = sortType; }
    bool showOnlyFavoriteRecords() const { return m_showOnlyFavoriteRecords; }
    void setShowOnlyFavoriteRecords(bool flag) { m_showOnlyFavoriteRecords = flag; }
    bool sortAscending() const { return m_sortAscending; }
    void setSortAscending(bool flag) { m_sortAscending = flag; }

    // --- The pop-ups' entries (RecordBrowser/RecordFilters.cpp) ---
    // The entries ({"Name", "UID", "ItemCount"}; type entries also "IconID"), in pop-up order, rebuilt when asked
    // or when there are none yet.
    QVariantList getFilteredCategores(bool rebuild);
    QVariantList getFilteredTypes(bool rebuild);
    // Rebuild the entries and replace the pop-up's items with them, "Name (count)".
    void loadCategories();
    void loadTypes();
    // Load, then select the entry of the current filter.
    void reloadCategories();
    void reloadTypes();
    // The search text as it is now: both pop-ups' entries are rebuilt and the list's views reload, sharing one pass
    // for the list and one for the counts (searchPerformed() asks for the views within that refresh).
    void performSearch();
    // The category pop-up's current entry becomes the filter, is stored, and the list follows.
    void changeCategory();
    // The type pop-up's current entry becomes the filter.
    void takeTypeChoiceFromPopup();
    // The type chosen as the filter: the pop-up shows it, the category counts follow it, it is stored and the list
    // follows.
    void chooseType(const QString& uid);
    // The type pop-up's choice, applied as chooseType does.
    void didChangeTypesPopup();
    // Stores the type filter (without a signed-in user it holds for this session only).
    void storeTypeChoice();
    // The stored sort choice ("0" .. "6"); 0 when none is stored or it is not a sort type.
    int storedSortType() const;
    void reloadSort();
    // The sort button opens the popover showing the stored choice; a row chosen in it is applied and stored; the
    // sort-order button puts the list in its order.
    void sortRecords();
    void sortTypeSelected();
    void sortOrder();
    void popoverDidClose();

    // --- The list (RecordBrowser/RecordList.cpp) ---
    // The records the list shows in its order: the dashboard's while that is shown; none while the type pop-up
    // has no choice.
    std::optional<TKIndexSet> itemsForDiscriptionTable(bool recreate);
    // Whether the list may show records at all (not while locked or before the database is made); without one it
    // shows none.
    void setListMayShow(std::function<bool()> mayShow) { m_listMayShow = std::move(mayShow); }
    // The rows of the record list: none while it may not show records or neither the type pop-up nor the smart
    // types table has a choice; the dashboard's list while that is shown. An empty list says listShowsNothing().
    int numberOfRowsInTableView();
    // The dictionaries of the records the list view shows, kept until asked with `recreate`; the list view's current
    // record (-1 for none) into `selectedItemIndex` when given.
    QVariantList itemsForSelectedCategoryAndType(bool recreate, int* selectedItemIndex);
    // The local-only records of the list, and the favourites among the indexes.
    QVariantList getLocalRecordsArray();
    QVariantList getFavoriteRecordsArrayFromIndices(const TKIndexSet& indexes);
    // The sort popover's choice and both pop-ups' entries again, for the records as they are now (none without
    // records).
    void reloadSortAndEntries();
    // The record of a row (empty past the list, or for an index the facade does not know).
    QVariantMap recordForRow(int row) const;
    // The list shown as last computed (the dashboard's while shown); none before the first.
    const TKIndexSet* listInUse() const;
    std::optional<std::uint32_t> itemIndexForRow(int row) const;
    // The dashboard's list replaces the filtered one until closed.
    void showDashboardItems(const TKIndexSet& items);
    // Whether a dashboard list was shown (and is now closed).
    bool closeDashboardItems();
    const std::optional<TKIndexSet>& dashboardItems() const { return m_dashboardItems; }
    std::optional<TKIndexSet>& dashboardItemsForChange() { return m_dashboardItems; }
    // The ticked records by item index, with the dictionaries they were ticked with.
    QMap<std::uint32_t, QVariantMap>& tickedRecords() { return m_selectedRecords; }
    const QMap<std::uint32_t, QVariantMap>& tickedRecords() const { return m_selectedRecords; }
    bool isItemTicked(std::uint32_t itemIndex) const { return m_selectedRecords.contains(itemIndex); }
    // --- Ticking records (RecordBrowser/TickedRecords.cpp) ---
    // While records are being ticked the rows show their check boxes.
    bool isRecordsInEditState() const { return m_isRecordsInEditState; }
    void setRecordsInEditState(bool editing) { m_isRecordsInEditState = editing; }
    // Ticks or unticks the record of a row, kept with the dictionary the row shows; false for a row past the list.
    bool tickRow(int row, const QVariantMap& record, bool ticked);
    // Ticks every record of the list, or none when all of them are ticked already.
    void toggleAllTicked();
    // Whether the ticked records are as many as the list shows.
    bool allRecordsTicked();
    // Whether the list may show records now.
    bool listMayShow() const { return m_listMayShow && m_listMayShow(); }

    // --- The selection (RecordBrowser/SelectionQueries.cpp) ---
    // Tree view rows: level 0 headings; level 1 record rows carrying their item index.
    // The window's record views; none leaves nothing selected.
    void setRecordViews(RecordViews* views);
    // The record view shown (RecordViews::View).
    int shownViewTag() const;
    // The selected record rows of the column view (through the list it shows) and the tree view.
    std::optional<std::uint32_t> selectedColumnRecord();
    std::optional<std::uint32_t> selectedTreeRecord() const;
    // Whether exactly one record is selected in the view shown (the name is historical); a heading of the tree
    // counts, and so does any view other than the three.
    bool isItemNotSelected();
    // The list table's sort descriptors, primary first.
    QList<SortDescriptor> listSortDescriptors() const { return m_listSortDescriptors; }
    void setListSortDescriptors(const QList<SortDescriptor>& descriptors) { m_listSortDescriptors = descriptors; }
    // The types of the records the search finds, kept until asked again with `recreate`.
    QVariantList allTypesWithRecreateFlag(bool recreate);
    // The records of the filters and search in the list view's order (its first sort descriptor; none without
    // one), in title order for the other views.
    std::optional<TKIndexSet> sortedItemsForListView();
    // The records the list view shows, in its order; none while the list may not show records.
    TKIndexSet listViewItems();
    // The record of the list view's current row (none past the list's end).
    std::optional<std::uint32_t> listViewCurrentItem();
    // The selected record and its item index (-1 for none).
    std::optional<QVariantMap> itemPropertiesForTableViewSelectedRow(std::int64_t* itemIndex);
    // The selected record's "TypeUID" and item index; empty text and -1 without one.
    QString typeUIDForTableViewSelectedRow(std::int64_t* itemIndex);
    // The records an export takes: all of the view, or the selected ones in row order.
    TKIndexSet indexSetForExporting(bool allRecords);
    bool validateWebLogin();
    bool validateEmailSingleRecord();

    // --- The tree's rows (RecordBrowser/OutlineRows.cpp) ---
    // The types at the top of the tree: those of the records under the category filter and search text; none
    // while the list may not show records.
    QVariantList outlineRootTypes();
    // A type's record list in title order; kept until asked with `recreate`.
    TKIndexSet itemsForOutlineViewType(const QString& typeUID, bool recreate);
    // A type row's badge: its records under the category filter and search text.
    int outlineBadgeCount(const QString& typeUID) const;
    // A record row's dictionary (empty for an index the facade does not know) and an icon as the tree draws it.
    QVariantMap outlineRecord(std::uint32_t item) const;
    QImage outlineIcon(int iconID) const;

    // What the shown list and the pop-ups' counts were computed for.
    struct ListChoice {
        QString search;
        QString category;
        QString type;
        bool favourites = false;
        bool localOnly = false;
        int sort = 0;
        bool ascending = true;
        bool operator==(const ListChoice&) const = default;
    };
    ListChoice listChoice(const QString& category, const QString& type) const;
    // The pop-ups' counts for the filters as they are now: computed once within a refresh.
    const RecordFilterCounts& filterCountsNow();

    // Within one refresh of the window (a keystroke, a change of the records) the shown list and the pop-ups'
    // counts are each computed once for a choice of filters; outside one, every call computes them afresh.
    class ListRefresh {
    public:
        explicit ListRefresh(RecordBrowser& browser)
            : m_browser(browser)
        {
            if (m_browser.m_listRefreshDepth++ == 0) {
                m_browser.m_currentListChoice.reset();
                m_browser.m_filterCounts.reset();
            }
        }
        ~ListRefresh() { --m_browser.m_listRefreshDepth; }
        ListRefresh(const ListRefresh&) = delete;
        ListRefresh& operator=(const ListRefresh&) = delete;

    private:
        RecordBrowser& m_browser;
    };

Q_SIGNALS:
    // The search text was edited by a person, or its editing ended.
    void searchEdited();
    void searchEditingFinished();
    // An older item of the category pop-up or of the toolbar's type pop-up was chosen by a person.
    void categoryEntryActivated(int entry);
    void toolbarTypeEntryActivated(int entry);
    // The list's records or order may have changed: its views reload.
    void listChanged();
    // The search's entries are rebuilt: the list's views (and what depends on them) are shown for it now.
    void searchPerformed();
    // The list has no row, so nothing it shows may stay in the details.
    void listShowsNothing();
    // The pop-ups' entries were rebuilt.
    void entriesChanged();
    // The type filter was chosen in a pop-up and stored.
    void typeChosen();
    // A step of the window's set-up and refresh, for the controller's step log.
    void stepTaken(const QString& name);

private:
    TessarinDataBaseWrapper& facade() const;
    void connectFilterBar();
    QList<int> selectedRowsOfView(int view) const;

    FilterBar* m_filterBar = nullptr;
    RecordViews* m_recordViews = nullptr;
    std::function<bool()> m_listMayShow;
    QList<SortDescriptor> m_listSortDescriptors;
    std::optional<QVariantList> m_allTypes;
    QString m_filteredCategoryID;
    QString m_filteredTypeID;
    int m_recordSortType = 0;
    bool m_showOnlyFavoriteRecords = false;
    bool m_sortAscending = true;
    int m_listRefreshDepth = 0;
    std::optional<ListChoice> m_currentListChoice;
    std::optional<std::pair<ListChoice, RecordFilterCounts>> m_filterCounts;
    std::optional<TKIndexSet> m_currentList;
    std::optional<TKIndexSet> m_dashboardItems;
    QMap<std::uint32_t, QVariantMap> m_selectedRecords;
    bool m_isRecordsInEditState = false;
    std::optional<QVariantList> m_listViewRecords;
    QHash<QString, TKIndexSet> m_outlineRecordLists;
    std::optional<QVariantList> m_categoriesList;
    std::optional<QVariantList> m_typesList;
};
