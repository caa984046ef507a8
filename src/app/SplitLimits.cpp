#include "app/SplitLimits.h"

namespace SplitLimits {

double constrainMaxCoordinate(Split split, double proposed)
{
    switch (split) {
    case Split::LeftPane:
        return 210;
    case Split::Records:
        return 450;
    case Split::Other:
        break;
    }
    return proposed;
}

double constrainMinCoordinate(Split split, double proposed)
{
    switch (split) {
    case Split::LeftPane:
        return 195;
    case Split::Records:
        return 245;
    case Split::Other:
        break;
    }
    return proposed;
}

std::optional<std::pair<QRectF, QRectF>> smartTypePanes(
    const QRectF& upper, const QRectF& lower, double dividerThickness, bool firstLayout)
{
    if (!firstLayout && lower.height() >= kSmartTypeLowerPaneHeight)
        return std::nullopt;
    QRectF newUpper = upper;
    newUpper.setHeight(upper.height() + lower.height() - (kSmartTypeLowerPaneHeight + dividerThickness));
    QRectF newLower = lower;
    newLower.moveTop(newUpper.bottom() + dividerThickness);
    newLower.setHeight(kSmartTypeLowerPaneHeight);
    return std::make_pair(newUpper, newLower);
}

} // namespace SplitLimits
