#pragma once

#include <QList>

#include <cstdint>
#include <optional>

// What the record browser needs of the window's three record views: which one is shown and what is selected in it.
// The window implements it; the browser never sees a view.
class RecordViews {
public:
    // The record views, as the view selector tags them; any other page is none of them.
    enum View { kColumnView = 0, kListView = 1, kTreeView = 2, kNoRecordView = -1 };

    virtual ~RecordViews() = default;

    virtual int shownRecordView() const = 0;
    // The rows selected in a record view (column or list), lowest first.
    virtual QList<int> selectedRecordRows(int view) const = 0;
    // The list view's current row; -1 for none.
    virtual int currentListRow() const = 0;
    // Whether anything is selected in the tree (a heading counts), and the item index of its selected record row
    // (none for a heading or nothing).
    virtual bool treeHasSelection() const = 0;
    // Whether a row of the smart types table is selected.
    virtual bool smartTypesHaveSelection() const = 0;
    virtual std::optional<std::uint32_t> selectedTreeItem() const = 0;
};
