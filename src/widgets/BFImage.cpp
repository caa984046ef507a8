#include "widgets/BFImage.h"

#include <QMutexLocker>
#include <QPainter>

BFImage::BFImage(const QImage& image, BFEdgeInsets insets)
    : m_picture(image.convertToFormat(QImage::Format_ARGB32_Premultiplied))
    , m_insets(insets)
{
}

std::array<QRectF, 9> BFImage::sliceRects(const QSizeF& size, BFEdgeInsets insets)
{
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal centreWidth = w - insets.left - insets.right;
    const qreal centreHeight = h - insets.top - insets.bottom;
    const qreal rightX = w - insets.right;
    const qreal bottomY = h - insets.bottom;
    return {{
        {0, 0, insets.left, insets.top},
        {insets.left, 0, centreWidth, insets.top},
        {rightX, 0, insets.right, insets.top},
        {0, insets.top, insets.left, centreHeight},
        {insets.left, insets.top, centreWidth, centreHeight},
        {rightX, insets.top, insets.right, centreHeight},
        {0, bottomY, insets.left, insets.bottom},
        {insets.left, bottomY, centreWidth, insets.bottom},
        {rightX, bottomY, insets.right, insets.bottom},
    }};
}

std::array<QRectF, 9> BFImage::destinationRects(const QRectF& destination, const Slices& slices)
{
    const qreal left = slices[0].width();
    const qreal right = slices[2].width();
    const qreal top = slices[0].height();
    const qreal bottom = slices[6].height();
    const qreal middleWidth = destination.width() - left - right;
    const qreal middleHeight = destination.height() - top - bottom;
    const qreal x0 = destination.left();
    const qreal x1 = x0 + left;
    const qreal x2 = destination.right() - right;
    const qreal y0 = destination.top();
    const qreal y1 = y0 + top;
    const qreal y2 = destination.bottom() - bottom;
    return {{
        {x0, y0, left, top},
        {x1, y0, middleWidth, top},
        {x2, y0, right, top},
        {x0, y1, left, middleHeight},
        {x1, y1, middleWidth, middleHeight},
        {x2, y1, right, middleHeight},
        {x0, y2, left, bottom},
        {x1, y2, middleWidth, bottom},
        {x2, y2, right, bottom},
    }};
}

void drawNinePartImage(QPainter& painter, const QRectF& destination, const BFImage::Slices& slices)
{
    const std::array<QRectF, 9> rects = BFImage::destinationRects(destination, slices);
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    for (std::size_t index = 0; index < slices.size(); ++index) {
        if (!slices[index].isNull() && rects[index].width() > 0 && rects[index].height() > 0)
            painter.drawImage(rects[index], slices[index]);
    }
    painter.restore();
}

QImage BFImage::sliceFromRect(const QRectF& rect) const
{
    const QRect pixels = rect.toRect();
    if (pixels.width() <= 0 || pixels.height() <= 0 || !m_picture.rect().contains(pixels))
        return {};
    return m_picture.copy(pixels);
}

const BFImage::Slices& BFImage::slicesLocked()
{
    if (!m_slices) {
        const std::array<QRectF, 9> rects = sliceRects(m_picture.size(), m_insets);
        Slices slices;
        for (std::size_t index = 0; index < rects.size(); ++index)
            slices[index] = sliceFromRect(rects[index]);
        m_slices = slices;
        ++m_sliceCount;
    }
    return *m_slices;
}

BFImage::Slices BFImage::sliceImages()
{
    const QMutexLocker lock(&m_mutex);
    return slicesLocked();
}

void BFImage::setSliceImages(const std::optional<Slices>& slices)
{
    const QMutexLocker lock(&m_mutex);
    m_slices = slices;
}

void BFImage::drawInRect(QPainter& painter, const QRectF& destination)
{
    QImage rendering;
    {
        const QMutexLocker lock(&m_mutex);
        const QSize wanted = destination.size().toSize();
        if (wanted != m_cachedImageSize) {
            m_cachedImage = QImage();
            m_cachedImageSize = wanted;
        }
        if (m_cachedImage.isNull() && !wanted.isEmpty()) {
            QImage image(wanted, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter imagePainter(&image);
            drawNinePartImage(imagePainter, QRectF(QPointF(0, 0), QSizeF(wanted)), slicesLocked());
            imagePainter.end();
            m_cachedImage = image;
            ++m_renderCount;
        }
        rendering = m_cachedImage;
    }
    if (rendering.isNull())
        return;
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    painter.drawImage(destination, rendering);
    painter.restore();
}

QImage BFImage::cachedImage() const
{
    const QMutexLocker lock(&m_mutex);
    return m_cachedImage;
}

QSize BFImage::cachedImageSize() const
{
    const QMutexLocker lock(&m_mutex);
    return m_cachedImageSize;
}

int BFImage::sliceCount() const
{
    const QMutexLocker lock(&m_mutex);
    return m_sliceCount;
}

int BFImage::renderCount() const
{
    const QMutexLocker lock(&m_mutex);
    return m_renderCount;
}
