#include "widgets/MCStretchableImageExtensions.h"

std::shared_ptr<BFImage> stretchableImageWithLeftCapWidth(const QImage& image, qreal leftCap, qreal topCap)
{
    return stretchableImageWithEdgeInsets(image, BFEdgeInsetsMake(topCap, leftCap, topCap, leftCap));
}

std::shared_ptr<BFImage> stretchableImageWithEdgeInsets(const QImage& image, BFEdgeInsets insets)
{
    return std::make_shared<BFImage>(image, insets);
}
