#pragma once

#include <QColor>
#include <QImage>
#include <QStyledItemDelegate>

// Paints the image of a table cell (its decoration), on a background colour when one is set and the row is not
// selected; an image aligned left sits 6 pixels in from the cell's left edge.
class TKImageCell : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TKImageCell(QObject* parent = nullptr);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color) { m_backgroundColor = color; }
    Qt::Alignment imageAlignment() const { return m_imageAlignment; }
    void setImageAlignment(Qt::Alignment alignment) { m_imageAlignment = alignment; }

    // The frame the image is placed in: the cell's frame, moved 6 right when the image is aligned left.
    static QRectF imageFrame(const QRectF& cellFrame, Qt::Alignment alignment);
    // The drawing of one cell; an image larger than its frame is scaled down, keeping its proportions.
    void drawWithFrame(QPainter& painter, const QRectF& frame, const QImage& image, bool highlighted) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QColor m_backgroundColor;
    Qt::Alignment m_imageAlignment = Qt::AlignCenter;
};
