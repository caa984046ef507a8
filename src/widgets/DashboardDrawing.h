#pragma once

// The geometry of the dashboard's graph and rings as numbers, in a view's own coordinates with y growing downward.
// The graph's rules are stated from the bottom left (rows counted upward from the month labels); graphFlip turns
// such a rectangle into the view's coordinates, and every other function here answers in those already.

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace DashboardDrawing {

inline constexpr double kGraphColumnWidth = 55;
inline constexpr double kGraphRowHeight = 35;
inline constexpr double kGraphLeftMargin = 30;
inline constexpr double kGraphBottomMargin = 20;
// Half a month label: a plot spread over the width stops this far short of its right edge, so the last month's
// label, centred on the plot's last line, is whole.
inline constexpr double kGraphLastLabelRoom = 25;
// The month of the graph's creation and the eleven before it: the axis ends at the current month.
inline constexpr int kGraphMonthCount = 12;
// The rows the dashboard gives the graph: the unit is chosen so that the largest value fits in them.
inline constexpr int kGraphShownRows = 6;
inline constexpr int kGraphValueLabelCount = 9;
inline constexpr int kGraphInitialUnit = 100;

// A rectangle given from the bottom left of a view `viewHeight` high, in the view's own coordinates.
QRectF graphFlip(const QRectF& bottomLeftRect, double viewHeight);

// A figure of the service, a number or a text such as "12", as a whole number (a text's leading integer, as the
// service may send either); 0 when it holds none.
qint64 graphIntegerValue(const QVariant& value);
// The largest value of the dictionary, and 0 when none is above 0.
qint64 maxValueFrom(const QVariantMap& data);
// The value of one row for data whose largest value is `largest`: the smallest of 1, 2, 5, 10, 20, 25, 50, 100,
// 200, 250, 500, 1000, … whose six rows hold it (1 for none), so the labels stay round and the line fills the height.
qint64 graphValueUnit(qint64 largest);
// "unit", "2 × unit", … the nine row labels, bottom row first.
QStringList graphValueLabels(qint64 unit);

struct GraphGrid {
    int columns = 0;
    int rows = 0;
    // At least kGraphColumnWidth; wider where the plot has room for more columns than there are months, so that the
    // months fill its width and the axis never runs past them.
    double columnWidth = kGraphColumnWidth;
    // The plot area: whole columns and rows right of and above the margins.
    QRectF plot;
    // The column lines from left to right, then the row lines from bottom to top, then the plot's frame.
    QList<QLineF> columnLines;
    QList<QLineF> rowLines;
    // Where the month label under column line i and the value label beside row line i go.
    QList<QRectF> monthLabelRects;
    QList<QRectF> valueLabelRects;
};
GraphGrid graphGrid(const QSizeF& bounds, int months = kGraphMonthCount);

// A plot with fewer whole columns than months shows the latest ones: how many leading months (their labels and
// points) are left out so that the last month stands on the last column rather than beyond the view.
int graphHiddenLeadingMonths(int columns, qsizetype months);
// The line's points: one per month key that the data holds, on the column line of that month (the month labels'
// column), at the height of its value in rows of `unit`. Leading months the grid has no room for, months the data
// lacks and months outside the keys draw no point.
QList<QPointF> graphPoints(const QSizeF& bounds, const QStringList& monthKeys, const QVariantMap& data, qint64 unit);

// Where a ring of progress `progress` ends, in degrees counter-clockwise from three o'clock, running clockwise from
// the top; none for a progress of 0 or less, or not a number, which draws no arc.
std::optional<int> ringEndAngle(double progress);
// How far the arc runs clockwise from the top to that end angle, in degrees from 0 to 359.
int ringClockwiseSweep(int endAngle);
// The square the ring is inscribed in: the bounds inset by 2, and in them the largest centred square.
QRectF ringSquare(const QSizeF& bounds);

} // namespace DashboardDrawing
