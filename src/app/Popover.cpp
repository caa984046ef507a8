#include "app/Popover.h"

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
    adjustSize();
    const QRect global(anchor.mapToGlobal(QPoint(0, 0)), anchor.size());
    move(placement(global, size(), edge));
    show();
}

void Popover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    Q_EMIT didClose();
}
