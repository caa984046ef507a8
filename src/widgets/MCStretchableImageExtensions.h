#pragma once

// Stretchable images made from any picture.

#include "widgets/BFImage.h"

#include <memory>

// Caps of the same width at left and right and of the same height at top and bottom.
std::shared_ptr<BFImage> stretchableImageWithLeftCapWidth(const QImage& image, qreal leftCap, qreal topCap);
std::shared_ptr<BFImage> stretchableImageWithEdgeInsets(const QImage& image, BFEdgeInsets insets);
