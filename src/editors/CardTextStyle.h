#pragma once

// The text styles of the details pane and its card, and how text is measured and drawn in them. Fonts are sized in
// pixels so that what is measured for the screen is what a printer draws.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

struct CardTextStyle {
    QFont font;
    QColor color = Qt::black;
    // Wrapped at any character; otherwise one line, cut at the tail.
    bool wrapAnywhere = false;

    // The same style as a link: blue and underlined.
    CardTextStyle asLink() const;
    // The same style in another colour.
    CardTextStyle withColor(const QColor& newColor) const;

    // The height the text takes at the width (wrapped styles; a cut one takes one line).
    qreal heightOf(const QString& text, qreal width) const;
    // The width of the text on one line.
    qreal widthOf(const QString& text) const;
    // The distance from one wrapped line to the next.
    qreal lineSpacing() const;
    // The height of one line of the text "Font", as the card's line height starts from.
    qreal fontTextHeight() const;
    // Draws the text from the rectangle's top left, kept inside it.
    void draw(QPainter& painter, const QRectF& rect, const QString& text) const;
};

// The font in pixels: a font given in points keeps the pixel size it has on the screen.
QFont inPixels(QFont font);
// A grey of equal red, green and blue components (0 to 1) at full opacity.
QColor greyOf(qreal level);
