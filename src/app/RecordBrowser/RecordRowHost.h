#pragma once

#include <QString>
#include <QtGlobal>

class TSNRecordListCellView;

// What the record list's row painter and the list view's table need that only the controller knows: the rows'
// height, the mask switch and the column labels; and what a click on a row's
// check box or star does. The controller implements it; the models never see it.
class RecordRowHost {
public:
    virtual ~RecordRowHost() = default;

    virtual qreal requiredCellHeight() const = 0;
    // The values a record's mask hides show as stars while this is on.
    virtual bool shouldMask() const = 0;
    // The list view's title of a field column.
    virtual QString listViewColumnTitle(int column) const = 0;
    // A row's check box was clicked: the cell carries its new state.
    virtual void recordListCellView(TSNRecordListCellView* row, bool didSelect) = 0;
    // A row's star was clicked: the cell carries the record's new favourite mark.
    virtual void recordListCellViewDidToggleFavorite(TSNRecordListCellView* row) = 0;
};
