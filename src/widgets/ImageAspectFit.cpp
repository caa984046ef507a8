#include "widgets/ImageAspectFit.h"

#include <QPainter>

QRectF aspectFitSourceRect(const QSizeF& image, const QSizeF& target)
{
    const qreal sw = image.width();
    const qreal sh = image.height();
    const qreal r = target.width() / sw;
    if (sh > target.height() / r) {
        // Relatively taller than the target: full height.
        const qreal q = target.height() / sh;
        return {(sw - target.width() / q) / 2, 0, target.width() / q, sh};
    }
    return {0, (sh - target.height() / r) / 2, sw, target.height() / r};
}

QImage aspectFit(const QImage& image, const QSize& target)
{
    if (target.isEmpty())
        return {};
    QImage result(target, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    if (image.isNull())
        return result;
    // The source rectangle reaches beyond the image; drawing the whole image where that mapping puts it leaves the
    // rest transparent.
    const QRectF source = aspectFitSourceRect(image.size(), target);
    const qreal scaleX = target.width() / source.width();
    const qreal scaleY = target.height() / source.height();
    const QRectF destination(
        -source.x() * scaleX, -source.y() * scaleY, image.width() * scaleX, image.height() * scaleY);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(destination, image);
    return result;
}
