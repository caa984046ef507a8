#pragma once

#include <QRectF>

// Where the Delete, Cancel and Save buttons of the type and category editors sit in their bar. While a new entry is
// being added Delete is hidden and Cancel and Save share the bar; otherwise the three buttons take Delete's width
// and overlap by 2 so their borders meet. Coordinates are the bar's own, y growing downward.
struct EditorBarFrames {
    bool deleteShown = true;
    QRectF deleteButton;
    QRectF cancelButton;
    QRectF saveButton;
};

// `deleteFrame` is Delete's frame as laid out (its left edge and width D); `barWidth` is the bar's width W.
EditorBarFrames editorBarFrames(bool adding, qreal barWidth, const QRectF& deleteFrame);
