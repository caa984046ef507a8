#include "editors/CopyBadgePainting.h"

#include "model/LocalizedNames.h"

#include <QLinearGradient>
#include <QPainter>

#include <utility>

void fillUpwardGradient(
    QPainter& painter, const QPainterPath& path, const QRectF& bounds, const QColor& start, const QColor& end)
{
    QLinearGradient gradient(bounds.left(), bounds.bottom(), bounds.left(), bounds.top());
    gradient.setColorAt(0, start);
    gradient.setColorAt(1, end);
    painter.fillPath(path, gradient);
}

void fillRoundedPanel(QPainter& painter, const QRectF& rect, qreal radius, const QColor& start, const QColor& end)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    fillUpwardGradient(painter, path, rect, start, end);
}

QString copyTagText()
{
    return LocalizedNames::localizedString(" Copy");
}

CopyBadgeLook cardBadgeLook(bool pressed)
{
    return CopyBadgeLook{greyOf(0.831), greyOf(0.71), pressed, -1};
}

namespace {

// A rectangle with square left corners and right corners of radius 5.
QPainterPath tagPath(const QRectF& tag)
{
    constexpr qreal r = 5;
    QPainterPath path;
    path.moveTo(tag.topLeft());
    path.lineTo(tag.right() - r, tag.top());
    path.arcTo(QRectF(tag.right() - 2 * r, tag.top(), 2 * r, 2 * r), 90, -90);
    path.lineTo(tag.right(), tag.bottom() - r);
    path.arcTo(QRectF(tag.right() - 2 * r, tag.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
    path.lineTo(tag.bottomLeft());
    path.closeSubpath();
    return path;
}

QRectF fromTop(const QRectF& rect, qreal top)
{
    if (top < 0)
        return rect;
    return QRectF(rect.x(), top, rect.width(), std::max<qreal>(rect.bottom() - top, 1));
}

} // namespace

void paintCopyBadge(QPainter& painter, const RecordCardLayout::CopyBadge& badge, const QString& text,
    const CardTextStyle& style, const CopyBadgeLook& look)
{
    QColor bodyStart = look.bodyStart;
    QColor bodyEnd = look.bodyEnd;
    QColor tagStart = greyOf(0.478);
    QColor tagEnd = greyOf(0.62);
    if (look.pressed) {
        std::swap(bodyStart, bodyEnd);
        std::swap(tagStart, tagEnd);
    }
    painter.save();
    fillRoundedPanel(painter, badge.body, 5, bodyStart, bodyEnd);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(badge.separator);
    style.draw(painter, fromTop(badge.text, look.textTop), text);
    fillUpwardGradient(painter, tagPath(badge.tag), badge.tag, tagStart, tagEnd);
    const CardTextStyle tagStyle = style.withColor(greyOf(0.929));
    tagStyle.draw(painter, fromTop(badge.tag, look.textTop), copyTagText());
    painter.restore();
}
