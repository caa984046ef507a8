#include "editors/DetailsRowGeometry.h"

#include <algorithm>

namespace DetailsRowGeometry {

ActionBarLayout actionBarLayout(const ActionBarInput& input)
{
    ActionBarLayout layout;
    const int step = input.buttonWidth - kActionButtonOverlap;
    const int rightmostX = input.barWidth - input.buttonWidth;
    if (input.showActionButtons) {
        layout.maskX = rightmostX;
        layout.generateX = rightmostX - input.buttonWidth;
        layout.copyX = *layout.generateX - step;
    } else {
        // Copy takes the place where Mask ends.
        layout.copyX = rightmostX;
    }
    layout.leftmostX = layout.copyX;
    if (input.showOpen) {
        layout.openX = layout.copyX - step;
        layout.leftmostX = *layout.openX;
    }
    return layout;
}

int labelWidth(bool editMode, int textWidth, int labelX, int actionBarX)
{
    const int whole = std::max(0, textWidth) + 10;
    if (editMode)
        return std::max(whole, actionBarX - 5 - labelX);
    return whole;
}

int titleWrapWidth(int iconX, int iconWidth, int favoriteX)
{
    return std::max(0, favoriteX - iconX - iconWidth);
}

int titleHeight(int laidOutHeight)
{
    return laidOutHeight < 23 ? kSingleLineTitleHeight : laidOutHeight;
}

TitleFrames titleFrames(const QRect& icon, const QRect& title, int height, const QRect& date)
{
    TitleFrames frames;
    frames.title = QRect(title.x(), icon.top(), title.width(), height);
    const int titleBottom = frames.title.top() + height;
    frames.date = QRect(date.x(), titleBottom + kDateBelowTitle - date.height(), date.width(), date.height());
    return frames;
}

int iconGridRows(int iconCount)
{
    if (iconCount <= 0)
        return 0;
    return iconCount / kIconColumns + (iconCount % kIconColumns ? 1 : 0);
}

GridCell cellOfPosition(int position)
{
    return {position / kIconColumns, position % kIconColumns};
}

std::optional<GridCell> iconCellAt(const QPoint& point, int iconCount)
{
    if (point.x() < 0 || point.y() < 0)
        return std::nullopt;
    const int column = point.x() / kIconCellSide;
    const int row = point.y() / kIconCellSide;
    if (column >= kIconColumns || row >= iconGridRows(iconCount))
        return std::nullopt;
    const long long position = static_cast<long long>(row) * kIconColumns + column;
    if (position >= iconCount)
        return std::nullopt;
    return GridCell{row, column};
}

std::optional<int> positionOfIconNumber(long long number, const QStringList& names)
{
    if (number < 1)
        return std::nullopt;
    if (number <= kMaxIcons) {
        if (number > names.size())
            return std::nullopt;
        return int(number - 1);
    }
    const QString wanted = QStringLiteral("Icon%1").arg(number);
    for (qsizetype position = kMaxIcons; position < names.size(); ++position) {
        if (names.at(position) == wanted)
            return int(position);
    }
    return std::nullopt;
}

int iconNumberFromName(const QString& name)
{
    const qsizetype at = name.indexOf(QStringLiteral("Icon"));
    const QString digits = at < 0 ? name : name.mid(at + 4);
    bool ok = false;
    const int number = digits.toInt(&ok);
    return ok ? number : 0;
}

} // namespace DetailsRowGeometry
