#pragma once

// The record card's geometry as pure functions of its slot heights and its font's measures: row heights, the
// card's heights, where each row, the notes and the attachment button go in print and on screen, and the Copy
// badge. Rectangles are in the card's own coordinates (origin top left, y downwards), in device-independent pixels.

#include <QLineF>
#include <QRectF>

#include <array>
#include <optional>
#include <vector>

namespace RecordCardLayout {

// Slot 0 is the category, 1 to 9 the record's fields after "Field 1" in order and without gaps, 10 the attachment,
// 11 the notes.
inline constexpr int kSlotCount = 12;
inline constexpr int kCategorySlot = 0;
inline constexpr int kFirstFieldSlot = 1;
inline constexpr int kLastFieldSlot = 9;
inline constexpr int kAttachmentSlot = 10;
inline constexpr int kNotesSlot = 11;
inline constexpr int kMinimumRowHeight = 20;

// What the layout needs of the slots: each one's height (0: nothing to lay out) and whether its value is not empty.
struct Slots {
    std::array<int, kSlotCount> heights{};
    std::array<bool, kSlotCount> hasValue{};
};

// The line height: the height of the text "Font" in the label style, at least 20, in whole pixels.
int rowHeight(qreal fontTextHeight);
// The label column: 30 per cent of the card's width, in whole pixels.
int labelColumnWidth(qreal cardWidth);
// The width at which a slot's value is measured: the card's width for the notes, else 70 per cent of it, less 30
// when the drawing goes to the screen; in whole pixels.
int measuringWidth(int slot, qreal cardWidth, bool toScreen);
// A slot's height after measuring a value `measured` high: only ever grows, to at least 20, in whole pixels.
int grownHeight(int currentHeight, qreal measured);

// The sum of the slot heights; in print plus twice the height of "Font" when there are notes; on screen plus one
// line height for an attachment and two more for notes.
int totalHeight(const Slots& slots, bool printing, qreal fontTextHeight);
// The sum of the heights of slots 0 to 10, plus a line height when there is an attachment.
qreal heightOfDetailsCard(const Slots& slots, int lineHeight);

// One row: its label and, when the slot has a value, where the value goes.
struct Row {
    int slot = 0;
    QRectF label;
    QRectF value;
};

struct NotesPlacement {
    QRectF label;
    QRectF text;
};

// Print: labels of slots 0 to 9 stacked by their heights, values beside them; the attachment is not printed; the
// notes two and three line heights below the last row.
struct PrintLayout {
    std::vector<Row> rows;
    std::optional<NotesPlacement> notes;
};
PrintLayout printLayout(const Slots& slots, qreal cardWidth, int lineHeight);

// Screen: the rows of slots 0 to 10 that have values (the attachment one line lower), the attachment button, and
// the notes one line below the rows.
struct ScreenLayout {
    std::vector<Row> rows;
    std::optional<QRectF> attachmentButton;
    std::optional<NotesPlacement> notes;
};
ScreenLayout screenLayout(const Slots& slots, qreal cardWidth, int lineHeight);

// The pointer areas over a value on screen: a link's and a copyable text's.
QRectF linkHoverArea(const QRectF& value);
QRectF textHoverArea(const QRectF& value);

// The Copy badge over a text: the badge's body, the line between text and tag, where the text goes and the tag.
struct CopyBadge {
    QRectF badge;
    QRectF body;
    QLineF separator;
    QRectF text;
    QRectF tag;
};
// Over the rectangle `rect` for a text `textWidth` wide and a " Copy" tag text `copyWidth` wide: as wide as both
// need, or, when that is wider than the rectangle, the rectangle's width with the tag at its right end.
CopyBadge copyBadge(const QRectF& rect, qreal textWidth, qreal copyWidth);
// The pane header's badge: from the title's left edge over the band less 17 at the top and 13 at the bottom, the
// body 3 pixels further left, cut to the title's width plus 5; the text at the band's centre less 7.
CopyBadge headerCopyBadge(const QRectF& band, const QRectF& titleRect, qreal textWidth, qreal copyWidth);

} // namespace RecordCardLayout
