#pragma once

// An image scaled by one factor in both directions to fit a target size, centred, the margins transparent.

#include <QImage>
#include <QRectF>
#include <QSize>

// The part of the image's plane that fills the target: at least as large as the image in both directions and
// centred on it, with the target's proportions.
QRectF aspectFitSourceRect(const QSizeF& image, const QSizeF& target);

// A new image of the target size (premultiplied ARGB, smoothly scaled); a transparent one for an empty image, a null
// one for an empty target.
QImage aspectFit(const QImage& image, const QSize& target);
