#include "widgets/Popover.h"

#include <QHideEvent>

Popover::Popover(QWidget* parent)
    : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::StyledPanel);
}

QPoint Popover::placement(const QRect& anchor, const QSize& size, Edge edge)
{
    if (edge == kTopEdge)
        return QPoint(anchor.left(), anchor.top() - size.height());
    return QPoint(anchor.left(), anchor.bottom() + 1);
}

void Popover::showRelativeTo(QWidget& anchor, Edge edge)
{
    showRelativeTo(anchor.rect(), anchor, edge);
}

void Popover::showRelativeTo(const QRect& rect, QWidget& view, Edge edge)
{
    adjustSize();
    const QRect global(view.mapToGlobal(rect.topLeft()), rect.size());
    move(placement(global, size(), edge));
    show();
}

void Popover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    Q_EMIT didClose();
}
