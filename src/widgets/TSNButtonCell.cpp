#include "widgets/TSNButtonCell.h"

#include "widgets/ControlColors.h"

#include <QPainter>
#include <QPainterPath>

TSNButtonCell::TSNButtonCell()
    : m_background(QColor::fromRgbF(1, 1, 1, 1))
    , m_masked(maskedColor(m_background))
    , m_borderColor(ControlColors::lightGray())
{
}

void TSNButtonCell::setBackgroundColor(const QColor& color)
{
    if (color == m_background)
        return;
    m_background = color;
    m_masked = maskedColor(color);
}

QColor TSNButtonCell::maskedColor(const QColor& color)
{
    // Colours of other models (CMYK) pass through RGB on the way.
    const QColor hsv = color.toHsv();
    return QColor::fromHsvF(hsv.hsvHueF(), hsv.hsvSaturationF(), hsv.valueF() / 2, hsv.alphaF());
}

QColor TSNButtonCell::fillColor(bool highlighted) const
{
    if (highlighted || m_selected)
        return m_highlighted.isValid() ? m_highlighted : m_masked;
    return m_background;
}

void TSNButtonCell::drawBezel(QPainter& painter, const QRectF& frame, bool highlighted) const
{
    QPainterPath path;
    path.addRoundedRect(frame, m_cornerRadius, m_cornerRadius);
    const QColor colour = fillColor(highlighted);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, m_cornerRadius > 0);
    painter.setClipPath(path);
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(frame, colour);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillPath(path, colour);
    painter.setClipping(false);
    // The line lies inside the frame, so a border of width w covers the outer w pixels.
    if (m_borderWidth > 0 && m_borderColor.isValid()) {
        const qreal half = m_borderWidth / 2;
        QPainterPath border;
        const qreal radius = std::max<qreal>(0, m_cornerRadius - half);
        border.addRoundedRect(frame.adjusted(half, half, -half, -half), radius, radius);
        painter.strokePath(border, QPen(m_borderColor, m_borderWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    }
    painter.restore();
}

QRectF TSNButtonCell::imageRect(const QSizeF& bounds, qreal titleWidth) const
{
    if (image().isNull())
        return {};
    return imageRectFor(bounds, titleWidth, image().size(), imagePosition());
}

QRectF TSNButtonCell::titleRect(const QRectF& bounds, const QSizeF& title) const
{
    if (image().isNull())
        return bounds;
    if (imagePosition() == ImagePosition::Above) {
        const qreal below = imageRect(bounds.size(), title.width()).bottom();
        return QRectF(bounds.x(), bounds.y() + below, bounds.width(), std::max<qreal>(0, bounds.height() - below));
    }
    return bounds.adjusted(image().width() + kImageTitleGap, 0, 0, 0);
}

QRectF TSNButtonCell::imageRectFor(const QSizeF& bounds, qreal titleWidth, const QSizeF& image, ImagePosition position)
{
    const qreal iw = image.width();
    const qreal ih = image.height();
    if (position == ImagePosition::Above)
        return {(bounds.width() - iw) / 2, (bounds.height() - ih) / 3 - 5, iw, ih};
    return {((bounds.width() - titleWidth) / 2 - iw) / 2 + kImageInset, (bounds.height() - ih) / 2, iw, ih};
}
