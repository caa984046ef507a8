#pragma once

#include <QRectF>
#include <QStyledItemDelegate>

// Where a progress cell draws for a number: the frame inset by 1 on every side is outlined, and from its left
// edge the number's share of its width (as a percentage) is filled, cut to the frame. Nothing for 0 or less.
struct ProgressBarCellGeometry {
    bool drawn = false;
    QRectF outline;
    QRectF fill; // empty: nothing filled
};
ProgressBarCellGeometry progressBarCellGeometry(const QRectF& frame, double percent);

// The progress column's cell: a number is drawn as a bar (progressBarCellGeometry), a text as text.
class TKProgressBarCell : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
