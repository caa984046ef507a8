#pragma once

#include <QPoint>

class QMenu;
class TKDetailsView;

// What the details pane asks of the window that shows it (the main window's controller).
class TKDetailsViewDelegate {
public:
    virtual ~TKDetailsViewDelegate() = default;
    // The menu to show for a context-menu request at `globalPosition`, or none.
    virtual QMenu* extendMenu(const QPoint& globalPosition, TKDetailsView* view) = 0;
    // The record shown was deleted in the record editor.
    virtual void deleteSelected() = 0;
    // The records may have changed: refresh the record lists.
    virtual void updateTables() = 0;
};
