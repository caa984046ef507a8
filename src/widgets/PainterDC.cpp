#include "widgets/PainterDC.h"

#include <QImage>
#include <QPainter>

void PainterDC::DrawBitmap(const CBitmap& bitmap, const CRect& rect)
{
    const QImage image(bitmap.GetBits(), int(bitmap.GetWidth()), int(bitmap.GetHeight()),
        qsizetype(bitmap.GetRowBytes()), QImage::Format_RGBA8888);
    const QRect target(rect.left, rect.top, rect.Width(), rect.Height());
    if (image.isNull() || target.isEmpty())
        return;
    // An odd margin puts its extra pixel on the right and at the bottom.
    const QPoint topLeft(
        target.left() + (target.width() - image.width()) / 2, target.top() + (target.height() - image.height()) / 2);
    m_painter.save();
    m_painter.setClipRect(target, Qt::IntersectClip);
    m_painter.drawImage(topLeft, image);
    m_painter.restore();
}
