#pragma once

// The drawing context of decoded handheld bitmaps on a painter.

#include "portable/CDC.h"

class QPainter;

class PainterDC : public CDC {
public:
    explicit PainterDC(QPainter& painter)
        : m_painter(painter)
    {
    }

    void DrawBitmap(const CBitmap& bitmap, const CRect& rect) override;

private:
    QPainter& m_painter;
};
