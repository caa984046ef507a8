#pragma once

// Painting of the pane's rounded panels and of the Copy badge that the card and the pane's header show over the
// text under the pointer. Gradients are given as the system draws them at 270 degrees in the pane's flipped
// coordinates: the start colour at the bottom edge, the end colour at the top.

#include "editors/CardTextStyle.h"
#include "editors/RecordCardLayout.h"

#include <QColor>
#include <QPainterPath>
#include <QString>

class QPainter;

// Fills the path with a vertical gradient from `start` at the bottom of `bounds` to `end` at its top.
void fillUpwardGradient(
    QPainter& painter, const QPainterPath& path, const QRectF& bounds, const QColor& start, const QColor& end);
void fillRoundedPanel(QPainter& painter, const QRectF& rect, qreal radius, const QColor& start, const QColor& end);

// The localised " Copy" of the badge's tag.
QString copyTagText();

struct CopyBadgeLook {
    // The body's gradient (start at the bottom); swapped while the mouse button is down.
    QColor bodyStart;
    QColor bodyEnd;
    bool pressed = false;
    // Where the text and the tag's text start vertically; the badge text rectangle's own top when unset.
    qreal textTop = -1;
};
// The card's badge colours.
CopyBadgeLook cardBadgeLook(bool pressed);

// Draws the badge over `text` in `style`: body, separator, text, tag and " Copy".
void paintCopyBadge(QPainter& painter, const RecordCardLayout::CopyBadge& badge, const QString& text,
    const CardTextStyle& style, const CopyBadgeLook& look);
