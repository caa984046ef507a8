#include "editors/RecordCardLayout.h"

#include <algorithm>
#include <cmath>

namespace RecordCardLayout {

namespace {

int whole(qreal value)
{
    return int(std::trunc(value));
}

} // namespace

int rowHeight(qreal fontTextHeight)
{
    return std::max(kMinimumRowHeight, whole(fontTextHeight));
}

int labelColumnWidth(qreal cardWidth)
{
    return whole(cardWidth * 0.3);
}

int measuringWidth(int slot, qreal cardWidth, bool toScreen)
{
    if (slot == kNotesSlot)
        return whole(cardWidth);
    return whole(cardWidth * 0.7 - (toScreen ? 30 : 0));
}

int grownHeight(int currentHeight, qreal measured)
{
    if (measured <= currentHeight)
        return currentHeight;
    return whole(std::max<qreal>(measured, kMinimumRowHeight));
}

int totalHeight(const Slots& slots, bool printing, qreal fontTextHeight)
{
    qreal total = 0;
    for (int height : slots.heights)
        total += height;
    if (printing) {
        if (slots.heights[kNotesSlot] > 0)
            total += 2 * fontTextHeight;
    } else {
        const int line = rowHeight(fontTextHeight);
        if (slots.heights[kAttachmentSlot] > 0)
            total += line;
        if (slots.heights[kNotesSlot] > 0)
            total += 2 * line;
    }
    return whole(total);
}

qreal heightOfDetailsCard(const Slots& slots, int lineHeight)
{
    qreal total = 0;
    for (int slot = kCategorySlot; slot <= kAttachmentSlot; ++slot)
        total += slots.heights[size_t(slot)];
    if (slots.hasValue[kAttachmentSlot])
        total += lineHeight;
    return total;
}

PrintLayout printLayout(const Slots& slots, qreal cardWidth, int lineHeight)
{
    const qreal labelWidth = cardWidth * 0.3;
    const qreal valueWidth = cardWidth * 0.7;
    const int column = labelColumnWidth(cardWidth);
    PrintLayout layout;
    qreal y = 0;
    for (int slot = kCategorySlot; slot <= kLastFieldSlot; ++slot) {
        const int height = slots.heights[size_t(slot)];
        if (height > 0 || slots.hasValue[size_t(slot)]) {
            Row row{slot, QRectF(0, y, column, height), {}};
            if (slots.hasValue[size_t(slot)])
                row.value = QRectF(labelWidth + 5, y, valueWidth, height);
            layout.rows.push_back(row);
        }
        y += height;
    }
    if (slots.hasValue[kNotesSlot])
        layout.notes = NotesPlacement{QRectF(20, y + 2 * lineHeight, column, lineHeight),
            QRectF(20, y + 3 * lineHeight, cardWidth, slots.heights[kNotesSlot])};
    return layout;
}

ScreenLayout screenLayout(const Slots& slots, qreal cardWidth, int lineHeight)
{
    const qreal valueLeft = cardWidth * 0.3 + 35;
    const qreal valueWidth = cardWidth * 0.7;
    const int column = labelColumnWidth(cardWidth);
    ScreenLayout layout;
    qreal y = 0;
    for (int slot = kCategorySlot; slot <= kAttachmentSlot; ++slot) {
        if (!slots.hasValue[size_t(slot)])
            continue;
        const int height = slots.heights[size_t(slot)];
        if (slot == kAttachmentSlot) {
            y += lineHeight;
            layout.attachmentButton = QRectF(cardWidth - 40, y + (lineHeight - 20) / 2, 20, 20);
        }
        const qreal width = slot == kAttachmentSlot ? valueWidth - 80 : valueWidth - 60;
        layout.rows.push_back(Row{slot, QRectF(30, y, column, lineHeight), QRectF(valueLeft, y, width, height)});
        y += height;
    }
    y += lineHeight;
    if (slots.hasValue[kNotesSlot])
        layout.notes = NotesPlacement{QRectF(30, y, cardWidth, lineHeight),
            QRectF(30, y + lineHeight, cardWidth - 30, slots.heights[kNotesSlot])};
    return layout;
}

QRectF linkHoverArea(const QRectF& value)
{
    return value.adjusted(0, 3, 0, -3);
}

QRectF textHoverArea(const QRectF& value)
{
    return value.adjusted(0, 5, 0, -5);
}

CopyBadge copyBadge(const QRectF& rect, qreal textWidth, qreal copyWidth)
{
    const qreal x = rect.x();
    const qreal y = rect.y();
    const qreal w = rect.width();
    const qreal h = rect.height();
    CopyBadge badge;
    if (textWidth + copyWidth + 12 > w) {
        badge.badge = rect;
        badge.separator = QLineF(x + w - copyWidth - 12, y + 1, x + w - copyWidth - 12, y + h - 1);
        badge.text = QRectF(x, y, w - copyWidth - 12, h);
        badge.tag = QRectF(x + w - copyWidth - 10, y, copyWidth + 10, h);
    } else {
        badge.badge = QRectF(x, y, textWidth + copyWidth + 12, h);
        badge.separator = QLineF(x + textWidth + 5, y, x + textWidth + 5, y + h);
        badge.text = badge.badge;
        badge.tag = QRectF(x + textWidth + 6, y, copyWidth + 6, h);
    }
    badge.body = badge.badge.adjusted(1, 1, -1, -1);
    return badge;
}

CopyBadge headerCopyBadge(const QRectF& band, const QRectF& titleRect, qreal textWidth, qreal copyWidth)
{
    const qreal top = band.y() + 17;
    const qreal height = band.height() - 30;
    const qreal width = std::min(textWidth + copyWidth + 12, titleRect.width() + 5);
    CopyBadge badge = copyBadge(QRectF(titleRect.x(), top, width, height), textWidth, copyWidth);
    badge.body = QRectF(titleRect.x() - 3, top, badge.badge.width() + 3, height);
    badge.separator = QLineF(badge.separator.x1(), top, badge.separator.x1(), top + height);
    const qreal textTop = band.y() + band.height() / 2 - 7;
    badge.text = QRectF(badge.text.x(), textTop, badge.text.width(), band.bottom() - textTop);
    return badge;
}

} // namespace RecordCardLayout
