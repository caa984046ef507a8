#include "widgets/RecordListRowLayout.h"

#include <QFontMetricsF>

#include <algorithm>

namespace RecordListRowLayout {

qreal sampleHeight(const QFont& font)
{
    return QFontMetricsF(font).lineSpacing();
}

QFont smallLineFont(const QFont& applicationFont)
{
    QFont font(applicationFont.family());
    font.setPixelSize(11);
    return font;
}

qreal requiredHeight(qreal titleHeight, qreal smallLineHeight)
{
    return std::max(kMinimumRowHeight, 2 * smallLineHeight + titleHeight + 15);
}

qreal requiredHeight(const QFont& applicationFont)
{
    return requiredHeight(sampleHeight(applicationFont), sampleHeight(smallLineFont(applicationFont)));
}

QRectF containerFrame(bool inSelectionMode, qreal rowWidth, qreal height)
{
    if (inSelectionMode)
        return QRectF(0, 0, rowWidth, height);
    return QRectF(-kCheckBoxWidth, 0, rowWidth + kCheckBoxWidth, height);
}

LabelFrames resizeContentLabels(const LabelInput& input)
{
    // The rule reads most simply with y growing upwards (a frame's origin at its lower-left corner, in a container of
    // height Hc); it is worked out that way and turned over once: a frame at upward y with height h has its top at
    // Hc - y - h.
    const qreal Hc = input.containerHeight;
    const qreal T = input.titleHeight;
    const qreal L = input.lineHeight;
    const qreal W = input.favoriteX - 5 - input.titleX;
    const qreal titleUp = Hc / 2 + T - 10;
    const qreal firstUp = titleUp - T + 2;
    const qreal secondUp = firstUp - L;
    const auto flipped = [Hc](qreal x, qreal yUp, qreal width, qreal height) {
        return QRectF(x, Hc - yUp - height, width, height);
    };
    LabelFrames frames;
    frames.title = flipped(input.titleX, titleUp, W, T);
    frames.firstLine = flipped(input.firstLineX, firstUp, W, L);
    frames.secondLine = flipped(input.secondLineX, secondUp, W, L);
    frames.favoriteX = input.containerWidth - 50;
    return frames;
}

} // namespace RecordListRowLayout
