#include "widgets/TKImageCell.h"

#include "widgets/ItemViewPainting.h"

#include <QPainter>
#include <QStyle>

TKImageCell::TKImageCell(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QRectF TKImageCell::imageFrame(const QRectF& cellFrame, Qt::Alignment alignment)
{
    return alignment.testFlag(Qt::AlignLeft) ? cellFrame.translated(6, 0) : cellFrame;
}

void TKImageCell::drawWithFrame(QPainter& painter, const QRectF& frame, const QImage& image, bool highlighted) const
{
    if (m_backgroundColor.isValid() && !highlighted)
        painter.fillRect(frame, m_backgroundColor);
    if (image.isNull())
        return;
    const QRectF target = imageFrame(frame, m_imageAlignment);
    QSizeF size = image.size();
    if (size.width() > target.width() || size.height() > target.height())
        size.scale(target.size(), Qt::KeepAspectRatio);
    const Qt::Alignment horizontal = m_imageAlignment & Qt::AlignHorizontal_Mask;
    const QRectF placed = QStyle::alignedRect(Qt::LeftToRight,
        (horizontal ? horizontal : Qt::AlignHCenter) | Qt::AlignVCenter, size.toSize(), target.toRect());
    painter.drawImage(placed, image);
}

void TKImageCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    drawRowPanel(*painter, panel);
    painter->save();
    drawWithFrame(*painter, option.rect, decorationImage(index.data(Qt::DecorationRole), option.decorationSize),
        option.state.testFlag(QStyle::State_Selected));
    painter->restore();
}
