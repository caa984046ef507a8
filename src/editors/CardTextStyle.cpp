#include "editors/CardTextStyle.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Lays the text out in lines of the width, broken at any character and at line ends, one line spacing apart;
// answers the height they take.
qreal layOutWrapped(QTextLayout& layout, qreal width, qreal lineSpacing)
{
    QString text = layout.text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(text);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(width, 1));
        line.setPosition(QPointF(0, y));
        y += lineSpacing;
    }
    layout.endLayout();
    return y;
}

// Whether a line starting at `top` (painter coordinates) is on the part being painted. A printed page paints a
// slice of the pane: each line belongs to the slice its top lies in, so no line is printed twice.
bool startsInClip(const QPainter& painter, qreal top)
{
    if (!painter.hasClipping())
        return true;
    const QRectF clip = painter.clipBoundingRect();
    return top >= clip.top() - 0.5 && top < clip.bottom() - 0.5;
}

} // namespace

CardTextStyle CardTextStyle::asLink() const
{
    CardTextStyle link = *this;
    link.color = QColor(0, 0, 255);
    link.font.setUnderline(true);
    return link;
}

CardTextStyle CardTextStyle::withColor(const QColor& newColor) const
{
    CardTextStyle style = *this;
    style.color = newColor;
    return style;
}

qreal CardTextStyle::heightOf(const QString& text, qreal width) const
{
    if (!wrapAnywhere)
        return QFontMetricsF(font).height();
    QTextLayout layout(text, font);
    return layOutWrapped(layout, width, lineSpacing());
}

qreal CardTextStyle::widthOf(const QString& text) const
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

qreal CardTextStyle::lineSpacing() const
{
    return QFontMetricsF(font).lineSpacing();
}

qreal CardTextStyle::fontTextHeight() const
{
    return QFontMetricsF(font).size(Qt::TextSingleLine, QStringLiteral("Font")).height();
}

void CardTextStyle::draw(QPainter& painter, const QRectF& rect, const QString& text) const
{
    if (text.isEmpty() || rect.width() <= 0 || rect.height() <= 0)
        return;
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    if (wrapAnywhere) {
        QTextLayout layout(text, font);
        const qreal spacing = lineSpacing();
        layOutWrapped(layout, rect.width(), spacing);
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const qreal top = rect.top() + line.y();
            // Only whole lines (heights are measured in whole pixels, cut down).
            if (i > 0 && line.y() + spacing > rect.height() + 1)
                break;
            if (startsInClip(painter, top))
                line.draw(&painter, rect.topLeft());
        }
    } else if (startsInClip(painter, rect.top())) {
        const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width());
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
    }
    painter.restore();
}

QFont inPixels(QFont font)
{
    if (font.pixelSize() <= 0)
        font.setPixelSize(std::max(1, QFontInfo(font).pixelSize()));
    return font;
}

QColor greyOf(qreal level)
{
    const int value = int(std::lround(level * 255));
    return QColor(value, value, value);
}
