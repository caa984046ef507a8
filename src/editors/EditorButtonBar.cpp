#include "editors/EditorButtonBar.h"

EditorBarFrames editorBarFrames(bool adding, qreal barWidth, const QRectF& deleteFrame)
{
    constexpr qreal kOverlap = 2;
    EditorBarFrames frames;
    frames.deleteButton = deleteFrame;
    const qreal top = deleteFrame.top();
    const qreal height = deleteFrame.height();
    if (adding) {
        const qreal half = barWidth / 2;
        frames.deleteShown = false;
        frames.cancelButton = QRectF(deleteFrame.left(), top, half, height);
        frames.saveButton = QRectF(half - kOverlap, top, half, height);
    } else {
        const qreal width = deleteFrame.width();
        frames.cancelButton = QRectF(width - kOverlap, top, width, height);
        frames.saveButton = QRectF(2 * width - kOverlap, top, width, height);
    }
    return frames;
}
