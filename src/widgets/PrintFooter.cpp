#include "widgets/PrintFooter.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

constexpr qreal kPointsPerInch = 72;
constexpr int kFooterPixelSize = 10;
constexpr qreal kFooterGap = 6;

QFont footerFont()
{
    QFont font;
    font.setPixelSize(kFooterPixelSize);
    font.setUnderline(true);
    return font;
}

qreal footerHeight()
{
    return QFontMetricsF(footerFont()).height() + kFooterGap;
}

} // namespace

QString pageFooterText(const QString& userName)
{
    return QStringLiteral("Tessarin Desktop Print Report for %1").arg(userName);
}

QSizeF pageContentSize(const QSizeF& printable)
{
    return {printable.width(), qMax<qreal>(1, printable.height() - footerHeight())};
}

QSizeF pageContentSize(const QPagedPaintDevice& device)
{
    return pageContentSize(device.pageLayout().paintRect(QPageLayout::Point).size());
}

void paintPageFooter(QPainter& painter, const QSizeF& printable, const QString& userName)
{
    const QSizeF content = pageContentSize(printable);
    painter.save();
    painter.setFont(footerFont());
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, content.height() + kFooterGap, content.width(), footerHeight() - kFooterGap),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, pageFooterText(userName));
    painter.restore();
}

bool printPagesWithFooter(QPagedPaintDevice& device, const QString& userName, int pageCount,
    const std::function<void(QPainter&, int page, const QSizeF& contentSize)>& paintPage)
{
    const QSizeF printable = device.pageLayout().paintRect(QPageLayout::Point).size();
    const QSizeF content = pageContentSize(printable);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Pages are laid out in points; the device paints in its own dots.
    const qreal scale = device.logicalDpiX() / kPointsPerInch;
    for (int page = 0; page < pageCount; ++page) {
        if (page > 0 && !device.newPage()) {
            painter.end();
            return false;
        }
        painter.resetTransform();
        painter.scale(scale, scale);
        painter.save();
        painter.setClipRect(QRectF(QPointF(0, 0), content));
        paintPage(painter, page, content);
        painter.restore();
        paintPageFooter(painter, printable, userName);
    }
    return painter.end();
}
