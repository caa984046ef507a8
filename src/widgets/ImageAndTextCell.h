#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QStyledItemDelegate>

// Paints a table or outline row as a leading icon, its text and, when the row has a count, a rounded badge with
// the count at the right end. The row's image is its decoration, its text its display text, its count the value
// under kCountRole. A row without an image is not drawn at all.
class ImageAndTextCell : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kCountRole = Qt::UserRole + 40;

    // What one cell draws.
    struct Content {
        QImage image;
        QString stringValue;
        int count = 0;
        QFont font; // the text's
        QFont badgeFont; // the count's
        QColor textColor;
        bool drawsBackground = false;
        QColor backgroundColor;
    };

    explicit ImageAndTextCell(QObject* parent = nullptr);

    bool drawsBackground() const { return m_drawsBackground; }
    void setDrawsBackground(bool draws) { m_drawsBackground = draws; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color) { m_backgroundColor = color; }

    // (x + 6, y + ceil((height - image height) / 2)) at the image's size; the zero rectangle without an image.
    static QRectF imageFrameForCellFrame(const QRectF& frame, const QSizeF& imageSize);
    // The part of the frame right of the image: everything after 6 + the image's width.
    static QRectF textFrame(const QRectF& frame, const QSizeF& imageSize);
    // 18 wider than the count's text, ending 1 before the right end of the text part, 1 in from its top and
    // bottom and half a pixel lower.
    static QRectF badgeRect(const QRectF& textPart, qreal countTextWidth);
    // The badge's frame and fill colours, which differ on a highlighted row.
    static QColor badgeStrokeColor(bool highlighted);
    static QColor badgeFillColor(bool highlighted);

    static void drawWithFrame(QPainter& painter, const QRectF& frame, const Content& content, bool highlighted);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The usual size, widened by the image and 6.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Editing happens right of the image.
    void updateEditorGeometry(
        QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool m_drawsBackground = false;
    QColor m_backgroundColor;
};
