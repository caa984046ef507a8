#pragma once

// Divider positions of split views kept in the preference store: under a layout's name, a list of one rectangle
// text per subview ("{{x, y}, {width, height}}", the subview's frame), a collapsed subview as the zero rectangle.
// A splitter lays its subviews out along one direction, so what a restore can give a subview is its extent in that
// direction: the width in a horizontal splitter (subviews side by side), the height in a vertical one.

#include "model/TKUserDefaults.h"

#include <QRectF>
#include <QString>

#include <optional>

class QSplitter;

namespace SplitViewLayout {

// The text form of a rectangle, "{{0, 0}, {200, 300}}".
QString textFromRect(const QRectF& rect);
// The rectangle of such a text (spaces around the numbers are allowed); none for anything else.
std::optional<QRectF> rectFromText(const QString& text);

// Stores the frames of the splitter's subviews under `name` (in memory; the store writes its file when synchronized).
void saveLayoutPreferenceWithName(
    const QSplitter& splitter, const QString& name, TKUserDefaults& store = TKUserDefaults::standardUserDefaults());

// Gives the first subviews the extents stored under `name`, as many as both the list and the splitter have; an
// empty stored rectangle collapses its subview, an entry that is not a rectangle text leaves it as it is. Nothing
// happens when nothing is stored under the name.
void restoreLayoutPreferenceFromName(
    QSplitter& splitter, const QString& name, TKUserDefaults& store = TKUserDefaults::standardUserDefaults());

} // namespace SplitViewLayout
