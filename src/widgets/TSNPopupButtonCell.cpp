#include "widgets/TSNPopupButtonCell.h"

#include "widgets/Bundle.h"
#include "widgets/ControlColors.h"
#include "widgets/ImageAspectFit.h"
#include "widgets/MCStretchableImageExtensions.h"
#include "widgets/TSNUtility.h"

#include <QPainter>

TSNPopupButtonCell::TSNPopupButtonCell()
    : m_borderColor(ControlColors::gray())
{
}

void TSNPopupButtonCell::setBackgroundImage(const QImage& image)
{
    m_background = image.isNull() ? nullptr : stretchableImageWithEdgeInsets(image, kBackgroundInsets);
}

void TSNPopupButtonCell::setBackgroundImageName(const QString& name)
{
    if (name == m_backgroundName)
        return;
    m_backgroundName = name;
    setBackgroundImage(Bundle::imageNamed(name));
}

void TSNPopupButtonCell::setIconImage(const QImage& image)
{
    m_icon = m_fitImageToSize || image.isNull() ? image : aspectFit(image, QSize(kIconSide, kIconSide));
}

void TSNPopupButtonCell::setFontName(const QString& name)
{
    if (name == m_fontName)
        return;
    m_fontName = name;
    updateFont();
}

void TSNPopupButtonCell::setFontSize(int size)
{
    if (size == m_fontSize)
        return;
    m_fontSize = size;
    updateFont();
}

void TSNPopupButtonCell::updateFont()
{
    m_font = TSNUtility::fontFromBundle(m_fontName, m_fontSize);
}

QImage TSNPopupButtonCell::shownIcon() const
{
    if (m_highlighted && !m_alternateIcon.isNull())
        return m_alternateIcon;
    return m_icon;
}

QRectF TSNPopupButtonCell::iconRect(const QRectF& frame, const QSizeF& icon, bool fitImageToSize)
{
    const QSizeF size = fitImageToSize ? icon : QSizeF(kIconSide, kIconSide);
    const qreal x = fitImageToSize ? 0 : kIconX;
    return {frame.x() + x, frame.y() + (frame.height() - size.height()) / 2 + kIconDrop, size.width(), size.height()};
}

QRectF TSNPopupButtonCell::titleRect(const QRectF& frame) const
{
    return frame.translated(m_icon.isNull() ? kTitleOffset : kTitleOffsetWithIcon, 0);
}

void TSNPopupButtonCell::drawBezel(QPainter& painter, const QRectF& frame) const
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_background)
        m_background->drawInRect(painter, frame);
    if (m_backgroundColor.isValid())
        painter.fillRect(frame, m_backgroundColor);
    const QImage icon = shownIcon();
    if (!icon.isNull()) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(iconRect(frame, icon.size(), m_fitImageToSize), icon);
    }
    if (m_cellBorder) {
        painter.setPen(QPen(m_borderColor, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter.restore();
}
