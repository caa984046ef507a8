#pragma once

// The layout rules of the record details rows and the icon grid, as numbers in y-down pixels.

#include <QPoint>
#include <QRect>
#include <QStringList>

#include <optional>

namespace DetailsRowGeometry {

// --- The action bar of a field row: Open, Copy, Generate, Mask from left to right, packed at the bar's right end.
inline constexpr int kActionButtonOverlap = 5;

struct ActionBarInput {
    int barWidth = 0;
    int buttonWidth = 0;
    bool showActionButtons = false; // Generate and Mask shown
    bool showOpen = false; // the value shows at least one web address
};

struct ActionBarLayout {
    // Left edges inside the bar; a hidden button has no place.
    std::optional<int> openX;
    int copyX = 0;
    std::optional<int> generateX;
    std::optional<int> maskX;
    // The leftmost edge any shown button takes; the value field ends there.
    int leftmostX = 0;
};

ActionBarLayout actionBarLayout(const ActionBarInput& input);

// The label of a field row: as wide as its text plus 10 outside edit mode; in edit mode it reaches to 5 before the
// action bar, and is never narrower than its text plus 10 (a narrow row must not cut "Security Question").
int labelWidth(bool editMode, int textWidth, int labelX, int actionBarX);

// --- The header row's title.
inline constexpr int kSingleLineTitleHeight = 30;
inline constexpr int kDateBelowTitle = 20;

// The width the title wraps in: from the icon button's right edge to the favourite button's left edge.
int titleWrapWidth(int iconX, int iconWidth, int favoriteX);
// The title's height from the laid-out height of its text: a text lower than 23 takes one line of 30.
int titleHeight(int laidOutHeight);

struct TitleFrames {
    QRect title;
    QRect date;
};
// The title keeps its x and width and starts at the icon's top; the date line keeps its x, width and height, its
// bottom edge 20 below the title's bottom edge.
TitleFrames titleFrames(const QRect& icon, const QRect& title, int titleHeight, const QRect& date);

// --- The icon grid: 32 by 32 cells, 8 to a row.
inline constexpr int kIconCellSide = 32;
inline constexpr int kIconColumns = 8;
// The standard icons "Icon1" to "Icon328" come first.
inline constexpr int kMaxIcons = 328;

int iconGridRows(int iconCount);
struct GridCell {
    int row = 0;
    int column = 0;
    friend bool operator==(const GridCell&, const GridCell&) = default;
};
GridCell cellOfPosition(int position);
// The cell holding an icon under the point of the grid; none outside the grid or on a cell without an icon.
std::optional<GridCell> iconCellAt(const QPoint& point, int iconCount);
// The position of the icon with the number among the icons' names: standard numbers by place, custom numbers by
// the whole name "Icon<n>" from the first custom position on. None for numbers below 1 and for numbers not listed.
std::optional<int> positionOfIconNumber(long long number, const QStringList& names);
// The number an icon name stands for: the digits after "Icon", or the whole name when it has no "Icon"; 0 when
// there are none.
int iconNumberFromName(const QString& name);

} // namespace DetailsRowGeometry
