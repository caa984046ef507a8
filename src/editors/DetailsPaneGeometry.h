#pragma once

// Where the details pane draws its parts, as pure functions of its bounds. Every rectangle is in the pane's own
// coordinates (origin top left, y downwards), in device-independent pixels.

#include <QRectF>
#include <QString>
#include <QUrl>

namespace DetailsPaneGeometry {

// The header band holds the icon and the title; the card and the notes sit in the body below it.
inline constexpr qreal kOuterInset = 10;
inline constexpr qreal kHeaderHeight = 60;
// Where the card is placed once filled, and how much narrower than the pane it is.
inline constexpr qreal kCardLeft = 30;
inline constexpr qreal kCardTop = 80;
inline constexpr qreal kCardWidthInset = 60;
// The pane's height beyond the card's: header and margins above it, a margin below.
inline constexpr int kPrintExtraHeight = 110;
// The card panel's height when the card has no rows, and the notes panel's fixed height.
inline constexpr qreal kBlankCardPanelHeight = 200;
inline constexpr qreal kNotesPanelHeight = 100;
inline constexpr qreal kPanelCornerRadius = 25;
// Where a pointer over the title shows the Copy badge, whatever the title's length.
inline const QRectF kTitleHoverArea(100, 30, 345, 20);

// The bounds inset by 10: its top 60 pixels, and the rest.
QRectF headerBand(const QRectF& bounds);
QRectF body(const QRectF& bounds);

// The title's rectangle in a header band: (H.x + 90, H.y + 20, H.width - 150, 20) for a 60-pixel band.
QRectF titleRect(const QRectF& band);
// The icon's 40 by 40 square in a header band.
QRectF iconRect(const QRectF& band);

// The card panel's height for the card's details height (slots 0 to 10): that plus 70, or 200 for a card with
// nothing at all. A card with notes only keeps the short panel, so its notes stand on the dark notes panel.
qreal cardPanelHeight(qreal detailsCardHeight, bool hasNotes);
QRectF cardPanelRect(const QRectF& bounds, qreal panelHeight);
// The dark notes panel, 2 pixels below the card panel.
QRectF notesPanelRect(const QRectF& bounds, qreal panelHeight);

// The card's frame on screen: the body inset by 10 on every side.
QRectF screenCardFrame(const QRectF& bounds);
// The width at which the card measures its rows for a pane of this width.
qreal cardWidthForPane(qreal paneWidth);
// A printed pane's height for the card's total height.
int printPaneHeight(int cardTotalHeight);

// Whether a title is shown and opened as a web link: it begins with "www.", "http://" or "https://", letters as
// written.
bool isLinkTitle(const QString& title);
// The address a click on the title opens: "http://" before a "www." title, an "http://" or "https://" title as it
// is; nothing (invalid) for any other title, so a title can never open a local file or run anything.
QUrl titleLinkTarget(const QString& title);

} // namespace DetailsPaneGeometry
