#include "widgets/TSNGreyButtonCell.h"

#include "widgets/Bundle.h"
#include "widgets/ControlColors.h"
#include "widgets/ImageAspectFit.h"

#include <QPainter>

TSNGreyButtonCell::TSNGreyButtonCell()
    : m_background(Bundle::imageNamed(QStringLiteral("button-background")))
{
}

void TSNGreyButtonCell::setImage(const QImage& image)
{
    ButtonCell::setImage(image.isNull() ? image : aspectFit(image, QSize(kImageSide, kImageSide)));
}

void TSNGreyButtonCell::drawBezel(QPainter& painter, const QRectF& frame, bool) const
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!m_background.isNull())
        painter.drawImage(frame, m_background);
    painter.setPen(QPen(ControlColors::gray(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

QRectF TSNGreyButtonCell::imageRect(const QSizeF& bounds, qreal titleWidth) const
{
    if (image().isNull())
        return {};
    return imageRectFor(bounds, titleWidth, imagePosition());
}

QRectF TSNGreyButtonCell::imageRectFor(const QSizeF& bounds, qreal titleWidth, ImagePosition position)
{
    if (position == ImagePosition::Above)
        return {(bounds.width() - kImageAboveSide) / 2, 0, kImageAboveSide, kImageAboveSide};
    // Drawn upright about its own height, the image's top lands at minus the placement's y.
    const qreal y = (bounds.height() - kImageSide) / 2 - kImageSide;
    return {((bounds.width() - titleWidth) / 2 - kImageSide) / 2 + kInset, -y, qreal(kImageSide), qreal(kImageSide)};
}

QRectF TSNGreyButtonCell::titleRect(const QRectF& bounds, const QSizeF& title) const
{
    return titleRectFor(bounds, title, !image().isNull() && imagePosition() != ImagePosition::Above);
}

QRectF TSNGreyButtonCell::titleRectFor(const QRectF& bounds, const QSizeF& title, bool imageBeside)
{
    const qreal inset = imageBeside ? kInset : 0;
    return {bounds.x() + (bounds.width() - title.width()) / 2 + inset,
        bounds.y() + bounds.height() - title.height() - kTitleBottomGap, title.width(), title.height()};
}
