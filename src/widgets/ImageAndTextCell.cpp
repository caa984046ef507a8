#include "widgets/ImageAndTextCell.h"

#include "facade/TessarinDataBaseWrapper.h"
#include "widgets/ItemViewPainting.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <cmath>

namespace {

constexpr qreal kImageInset = 6;
constexpr qreal kBadgeExtraWidth = 18;
constexpr qreal kBadgeRadius = 9;

QSizeF imageSizeOf(const QImage& image)
{
    return image.isNull() ? QSizeF() : QSizeF(image.size());
}

// The record-list font of the current user, or the cell's own without one.
QFont listFont(const QFont& fallback)
{
    FacadeResult result = FacadeResult::Success;
    const std::optional<QFont> font = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().font(&result);
    return font && result == FacadeResult::Success ? *font : fallback;
}

} // namespace

ImageAndTextCell::ImageAndTextCell(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QRectF ImageAndTextCell::imageFrameForCellFrame(const QRectF& frame, const QSizeF& imageSize)
{
    if (imageSize.isEmpty())
        return QRectF();
    return QRectF(frame.x() + kImageInset, frame.y() + std::ceil((frame.height() - imageSize.height()) / 2),
        imageSize.width(), imageSize.height());
}

QRectF ImageAndTextCell::textFrame(const QRectF& frame, const QSizeF& imageSize)
{
    const qreal imagePart = kImageInset + (imageSize.isEmpty() ? 0 : imageSize.width());
    return frame.adjusted(std::min(imagePart, frame.width()), 0, 0, 0);
}

QRectF ImageAndTextCell::badgeRect(const QRectF& textPart, qreal countTextWidth)
{
    const qreal width = kBadgeExtraWidth + countTextWidth;
    // Half a pixel lower: the rule was made with y growing upwards, moving the badge towards smaller y.
    return QRectF(textPart.x() + textPart.width() - width - 1, textPart.y() + 1 + 0.5, width, textPart.height() - 2);
}

QColor ImageAndTextCell::badgeStrokeColor(bool highlighted)
{
    return highlighted ? QColor::fromRgbF(0.41f, 0.51f, 0.51f) : QColor::fromRgbF(0.643f, 0.694f, 0.796f);
}

QColor ImageAndTextCell::badgeFillColor(bool highlighted)
{
    return highlighted ? QColor::fromRgbF(0.51f, 0.51f, 0.51f) : QColor::fromRgbF(0.643f, 0.694f, 0.796f);
}

void ImageAndTextCell::drawWithFrame(QPainter& painter, const QRectF& frame, const Content& content, bool highlighted)
{
    if (content.image.isNull())
        return;
    const QSizeF imageSize = imageSizeOf(content.image);
    const QRectF textPart = textFrame(frame, imageSize);
    const QRectF imagePart(frame.x(), frame.y(), textPart.x() - frame.x(), frame.height());
    if (content.drawsBackground && !highlighted && content.backgroundColor.isValid())
        painter.fillRect(imagePart, content.backgroundColor);
    painter.drawImage(imageFrameForCellFrame(frame, imageSize).topLeft(), content.image);

    if (!content.stringValue.isEmpty()) {
        painter.setFont(content.font);
        painter.setPen(content.textColor);
        painter.drawText(textPart.adjusted(kImageInset, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            content.stringValue);
    }

    if (content.count == 0)
        return;
    const QString countText = QString::number(content.count);
    const QRectF badge = badgeRect(textPart, QFontMetricsF(content.font).horizontalAdvance(countText));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(badge, kBadgeRadius, kBadgeRadius);
    painter.fillPath(shape, badgeFillColor(highlighted));
    painter.strokePath(shape, QPen(badgeStrokeColor(highlighted), 1));
    painter.setFont(content.badgeFont);
    painter.setPen(Qt::white);
    painter.drawText(
        badge.adjusted(kImageInset + 3, 0, -kImageInset + 3, 0), Qt::AlignLeft | Qt::AlignVCenter, countText);
    painter.restore();
}

void ImageAndTextCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    const bool highlighted = option.state.testFlag(QStyle::State_Selected);
    Content content;
    content.image = decorationImage(index.data(Qt::DecorationRole), option.decorationSize);
    content.stringValue = panel.text;
    content.count = index.data(kCountRole).toInt();
    content.font = panel.font;
    content.badgeFont = content.count != 0 ? listFont(panel.font) : panel.font;
    content.textColor = option.palette.color(highlighted ? QPalette::HighlightedText : QPalette::Text);
    content.drawsBackground = m_drawsBackground;
    content.backgroundColor = m_backgroundColor;

    drawRowPanel(*painter, panel);
    painter->save();
    drawWithFrame(*painter, option.rect, content, highlighted);
    painter->restore();
}

QSize ImageAndTextCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A size the model gives wins; otherwise the text's own size, as a plain text cell measures it, then the image
    // and its inset.
    if (const QVariant given = index.data(Qt::SizeHintRole); given.isValid())
        return given.toSize();
    const QFontMetrics metrics(option.font);
    const QImage image = decorationImage(index.data(Qt::DecorationRole), option.decorationSize);
    const int textWidth = metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 4;
    const int imageWidth = image.isNull() ? 0 : image.width();
    const int height = std::max(metrics.height() + 2, image.isNull() ? 0 : image.height());
    return QSize(textWidth + imageWidth + int(kImageInset), height);
}

void ImageAndTextCell::updateEditorGeometry(
    QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QImage image = decorationImage(index.data(Qt::DecorationRole), option.decorationSize);
    editor->setGeometry(textFrame(option.rect, imageSizeOf(image)).toRect());
}
