#pragma once

// The geometry of a record-list row, as numbers: where its title, two smaller lines and favourite button go, how
// high every row is, and where the content sits in and out of multi-selection mode. Coordinates are those of the
// row's content container, y growing downwards.

#include <QFont>
#include <QRectF>

namespace RecordListRowLayout {

// The first 30 pixels of the content hold the check box; out of selection mode they are pushed out of sight.
inline constexpr qreal kCheckBoxWidth = 30;
inline constexpr qreal kMinimumRowHeight = 56;

// The sample measured for every height below.
inline const QString kSample = QStringLiteral("ABCYZ123456789abcy");

// The height of one line of the sample in the font, with the font's leading.
qreal sampleHeight(const QFont& font);
// The application font's family at 11 pixels: the font the two smaller lines are measured in.
QFont smallLineFont(const QFont& applicationFont);

// 2 x H + T + 15 (T the sample's height in the application font, H in its family at 11 pixels), at least 56.
qreal requiredHeight(qreal titleHeight, qreal smallLineHeight);
qreal requiredHeight(const QFont& applicationFont);

// The content container's frame in the row: the row's width from x = 0 in selection mode, otherwise from x = -30
// and 30 wider, so the right edge stays the row's.
QRectF containerFrame(bool inSelectionMode, qreal rowWidth, qreal height);

struct LabelInput {
    qreal containerWidth = 0;
    qreal containerHeight = 0;
    qreal titleX = 0;
    qreal firstLineX = 0;
    qreal secondLineX = 0;
    qreal favoriteX = 0; // where the favourite button is before this layout
    qreal titleHeight = 0; // T
    qreal lineHeight = 0; // L: the small line's sample height + 2
};

struct LabelFrames {
    QRectF title;
    QRectF firstLine;
    QRectF secondLine;
    qreal favoriteX = 0;
};

// The labels and the favourite button. Every label is W = favourite x - 5 - title x wide (W is taken before the
// button moves). The title (height T) has its top at containerHeight / 2 - 2T + 10; the first smaller line (height
// L) starts T - 2 - L below the title's bottom, so the two overlap by 2 when L = T; the second line follows the first
// directly. The favourite button moves to 50 from the container's right edge.
LabelFrames resizeContentLabels(const LabelInput& input);

} // namespace RecordListRowLayout
