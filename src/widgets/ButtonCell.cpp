#include "widgets/ButtonCell.h"

#include <QPainter>

ButtonCell::~ButtonCell() = default;

QRectF ButtonCell::titleRect(const QRectF& bounds, const QSizeF&) const
{
    return bounds;
}

void ButtonCell::drawImage(QPainter& painter, const QSizeF& bounds, qreal titleWidth) const
{
    if (m_image.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    painter.drawImage(imageRect(bounds, titleWidth), m_image);
    painter.restore();
}
