#pragma once

// Where decoded handheld bitmaps are drawn. The portable layer knows no drawing system; the interface library
// implements this on its painter.

#include "portable/CBitmap.h"

class CDC {
public:
    virtual ~CDC() = default;

    // Draws the bitmap at its own size, centred in `rect` and clipped to it; pixels with alpha 0 leave what is
    // beneath them.
    virtual void DrawBitmap(const CBitmap& bitmap, const CRect& rect) = 0;
};
