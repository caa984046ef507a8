#pragma once

#include <QRectF>

#include <optional>
#include <utility>

// The size rules of the main window's split views, as numbers; the main window attaches them to its splitters.
namespace SplitLimits {

// Which split view a limit is asked for.
enum class Split { LeftPane, Records, Other };

// The largest and smallest divider positions: 210 and 195 for the left pane, 450 and 245 for the records split,
// the proposed position for any other.
double constrainMaxCoordinate(Split split, double proposed);
double constrainMinCoordinate(Split split, double proposed);

// The least height of the smart-type split's lower pane.
inline constexpr double kSmartTypeLowerPaneHeight = 92;

// The smart-type split's two panes (upper, lower; y grows downwards) after a resize: when the lower pane is below
// 92 or the layout is made for the first time, it becomes 92 high and the upper pane gives up the difference and the
// divider. None when the layout stays as it is.
std::optional<std::pair<QRectF, QRectF>> smartTypePanes(
    const QRectF& upper, const QRectF& lower, double dividerThickness, bool firstLayout);

} // namespace SplitLimits
