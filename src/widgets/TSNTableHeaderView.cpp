#include "widgets/TSNTableHeaderView.h"

#include <QMouseEvent>

TSNTableHeaderView::TSNTableHeaderView(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    // The right click is the header's own; the table's record menu must not open from it.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

HookSlot<OptionsPanelOpener>& TSNTableHeaderView::optionsPanel()
{
    static HookSlot<OptionsPanelOpener> slot;
    return slot;
}

void TSNTableHeaderView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    event->accept();
    if (OptionsPanelOpener* opener = optionsPanel().get())
        opener->orderFrontOptionsPanel(nullptr);
}

void TSNTableHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}
