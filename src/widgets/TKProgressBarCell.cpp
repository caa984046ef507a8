#include "widgets/TKProgressBarCell.h"

#include <QPainter>
#include <QPen>

namespace {

constexpr qreal kProgressCellInset = 1.0;
constexpr qreal kProgressCellOutlineWidth = 0.5;

bool progressCellHoldsNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

ProgressBarCellGeometry progressBarCellGeometry(const QRectF& frame, double percent)
{
    ProgressBarCellGeometry geometry;
    if (!(percent > 0))
        return geometry;
    geometry.drawn = true;
    geometry.outline = frame.adjusted(kProgressCellInset, kProgressCellInset, -kProgressCellInset, -kProgressCellInset);
    const QRectF bar(
        geometry.outline.topLeft(), QSizeF(geometry.outline.width() * percent / 100.0, geometry.outline.height()));
    geometry.fill = bar.intersected(frame);
    return geometry;
}

void TKProgressBarCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::DisplayRole);
    if (!progressCellHoldsNumber(value)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const ProgressBarCellGeometry geometry = progressBarCellGeometry(QRectF(option.rect), value.toDouble());
    if (!geometry.drawn)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    if (!geometry.fill.isEmpty())
        painter->fillRect(geometry.fill, option.palette.color(QPalette::Active, QPalette::Highlight));
    painter->setPen(QPen(option.palette.color(QPalette::Text), kProgressCellOutlineWidth));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(geometry.outline);
    painter->restore();
}
