#include "widgets/TSNTableRowView.h"

#include "widgets/ItemViewPainting.h"

#include <QPainter>
#include <QPainterPath>

void TSNTableRowView::drawSelectionInRect(QPainter& painter, const QRect& row) const
{
    if (m_highlightStyle == SelectionHighlightStyle::None)
        return;
    QPainterPath path;
    path.addRect(QRectF(row));
    painter.save();
    painter.setClipRect(row, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, m_selectionColor);
    painter.strokePath(path, painter.pen());
    painter.restore();
}

void TSNTableRowView::drawBackgroundInRect(QPainter& painter, const QStyleOptionViewItem& option) const
{
    QStyleOptionViewItem ground = option;
    ground.state &= ~QStyle::State_Selected;
    drawRowPanel(painter, ground);
    if (m_separatorColor)
        painter.fillRect(kSeparatorRect.translated(option.rect.topLeft()), *m_separatorColor);
}

void TSNTableRowView::drawRow(QPainter& painter, const QStyleOptionViewItem& option) const
{
    drawBackgroundInRect(painter, option);
    if (option.state.testFlag(QStyle::State_Selected))
        drawSelectionInRect(painter, option.rect);
}
