#include "widgets/DashboardDrawing.h"
#include "widgets/TSNDashboardGraphView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace DashboardDrawing;

// The six rows hold the largest value with round labels: a handful of records is not drawn on an axis of 60.
TEST(DashboardGraphRules, UnitIsTheSmallestRoundStepWhoseSixRowsHoldTheLargestValue)
{
    const struct {
        qint64 largest;
        qint64 unit;
    } cases[] = {{0, 1}, {1, 1}, {6, 1}, {7, 2}, {12, 2}, {13, 5}, {30, 5}, {31, 10}, {60, 10}, {61, 20}, {120, 20},
        {121, 25}, {150, 25}, {151, 50}, {300, 50}, {301, 100}, {600, 100}, {601, 200}, {1201, 250}, {100000, 20000},
        {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max() / kGraphValueLabelCount}};
    for (const auto& c : cases) {
        const qint64 unit = graphValueUnit(c.largest);
        EXPECT_EQ(unit, c.unit) << c.largest;
        if (c.largest < std::numeric_limits<qint64>::max()) {
            EXPECT_GE(unit * kGraphShownRows, c.largest) << c.largest;
        }
        // Nine labels never overflow.
        EXPECT_EQ(graphValueLabels(unit).size(), kGraphValueLabelCount);
        EXPECT_FALSE(graphValueLabels(unit).back().startsWith('-')) << c.largest;
    }
    EXPECT_EQ(graphValueLabels(1), QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(graphValueLabels(25), QStringList({"25", "50", "75", "100", "125", "150", "175", "200", "225"}));
}

TEST(DashboardGraphRules, FiguresReadAsWholeNumbersAndTheLargestOverZero)
{
    EXPECT_EQ(maxValueFrom({{"2021-01", "12"}, {"2021-02", 40}, {"2021-03", QStringLiteral(" 7 ")}}), 40);
    EXPECT_EQ(maxValueFrom({{"2021-01", "250"}, {"2021-02", 40.9}}), 250);
    EXPECT_EQ(maxValueFrom({{"2021-01", -5}, {"2021-02", "none"}}), 0);
    EXPECT_EQ(maxValueFrom({}), 0);
    EXPECT_EQ(graphIntegerValue(QStringLiteral("12 records")), 12);
    EXPECT_EQ(graphIntegerValue(QVariant()), 0);
    EXPECT_EQ(graphIntegerValue(std::numeric_limits<double>::infinity()), 0);
}

TEST(DashboardGraphRules, GridHasWholeColumnsAndRowsFlippedToTheTop)
{
    const GraphGrid grid = graphGrid(QSizeF(305, 160));
    EXPECT_EQ(grid.columns, 5);
    EXPECT_EQ(grid.rows, 4);
    // 275 wide and 140 high, its bottom 20 above the view's bottom.
    EXPECT_EQ(grid.plot, QRectF(30, 0, 275, 140));
    ASSERT_EQ(grid.columnLines.size(), 5);
    EXPECT_EQ(grid.columnLines.front(), QLineF(85, 140, 85, 0));
    EXPECT_EQ(grid.columnLines.back(), QLineF(305, 140, 305, 0));
    ASSERT_EQ(grid.rowLines.size(), 4);
    EXPECT_EQ(grid.rowLines.front(), QLineF(30, 105, 305, 105));
    EXPECT_EQ(grid.rowLines.back(), QLineF(30, 0, 305, 0));
    // Month labels from 3 below the view's bottom, 20 high; value labels 15 below their line, 20 high.
    EXPECT_EQ(grid.monthLabelRects.front(), QRectF(60, 143, 50, 20));
    EXPECT_EQ(grid.valueLabelRects.front(), QRectF(5, 100, 30, 20));

    const GraphGrid tiny = graphGrid(QSizeF(20, 10));
    EXPECT_EQ(tiny.columns, 0);
    EXPECT_EQ(tiny.rows, 0);
    EXPECT_TRUE(tiny.columnLines.isEmpty() && tiny.rowLines.isEmpty());
}

TEST(DashboardGraphRules, PointsStandOnTheirOwnMonthsColumnAtTheirValue)
{
    const QStringList months = {"2021-01", "2021-02", "2021-03", "2021-04", "2021-05", "2021-06"};
    // Only the third and fifth months, and one the graph does not show: each point stays under its month's label.
    const QVariantMap data = {{"2021-03", 20}, {"2021-05", "35"}, {"2019-01", 50}};
    const QSizeF bounds(360, 200);
    const QList<QPointF> points = graphPoints(bounds, months, data, 10);
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points.at(0), QPointF(195, 200 - 20 - 70));
    EXPECT_EQ(points.at(1), QPointF(305, 200 - 20 - 122.5));
    const GraphGrid grid = graphGrid(bounds, int(months.size()));
    EXPECT_EQ(grid.monthLabelRects.at(2).center().x(), points.at(0).x());
    EXPECT_EQ(grid.monthLabelRects.at(4).center().x(), points.at(1).x());
    EXPECT_TRUE(graphPoints(bounds, months, {}, 10).isEmpty());
}

// Room for more columns than months spreads the months over the width: the axis ends at the last month.
TEST(DashboardGraphRules, AWidePlotSpreadsItsMonthsAndANarrowOneShowsTheLatest)
{
    const struct {
        double width;
        int columns;
        double columnWidth;
        int hidden;
    } cases[] = {{30 + 55 * 12, 12, 55, 0}, {30 + 55 * 11 + 54, 11, 55, 1}, {30 + 55 * 4, 4, 55, 8},
        {1530, 12, (1500 - 25) / 12.0, 0}, {30 + 55 * 12 + 10, 12, 55, 0}, {20, 0, 55, 12}};
    for (const auto& c : cases) {
        const GraphGrid grid = graphGrid(QSizeF(c.width, 200), kGraphMonthCount);
        EXPECT_EQ(grid.columns, c.columns) << c.width;
        EXPECT_DOUBLE_EQ(grid.columnWidth, c.columnWidth) << c.width;
        EXPECT_EQ(graphHiddenLeadingMonths(grid.columns, kGraphMonthCount), c.hidden) << c.width;
    }
    QStringList months;
    QVariantMap data;
    for (int month = 1; month <= kGraphMonthCount; ++month) {
        months << QStringLiteral("2021-%1").arg(month, 2, 10, QLatin1Char('0'));
        data.insert(months.back(), month);
    }
    // Narrow: the latest four months, the last on the last column.
    const QList<QPointF> narrow = graphPoints(QSizeF(30 + 55 * 4, 200), months, data, 2);
    ASSERT_EQ(narrow.size(), 4);
    EXPECT_EQ(narrow.front(), QPointF(85, 200 - 20 - 35 * 9 / 2.0));
    EXPECT_EQ(narrow.back(), QPointF(250, 200 - 20 - 35 * 12 / 2.0));
    const QList<QPointF> wide = graphPoints(QSizeF(1530, 200), months, data, 2);
    ASSERT_EQ(wide.size(), kGraphMonthCount);
    // The last month's label, centred on its line, stays inside the view.
    EXPECT_DOUBLE_EQ(wide.back().x(), 1530 - 25);
}

TEST(DashboardRingRules, EndAngleAndSweepFromTheTop)
{
    const struct {
        double progress;
        std::optional<int> end;
        int sweep;
    } cases[] = {
        {0.25, 1, 89},
        {0.5, 271, 179},
        {1.0, 91, 359},
        {0.75, 181, 269},
        {3.0, 91, 359},
        {0.0, std::nullopt, 0},
        {-0.5, std::nullopt, 0},
        {std::nan(""), std::nullopt, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ringEndAngle(c.progress), c.end) << c.progress;
        if (c.end) {
            EXPECT_EQ(ringClockwiseSweep(*c.end), c.sweep) << c.progress;
        }
    }
}

TEST(DashboardRingRules, CircleIsTheLargestCentredSquareInsideTheInset)
{
    EXPECT_EQ(ringSquare(QSizeF(60, 40)), QRectF(12, 2, 36, 36));
    EXPECT_EQ(ringSquare(QSizeF(40, 60)), QRectF(2, 12, 36, 36));
    EXPECT_EQ(ringSquare(QSizeF(3, 3)).width(), 0);
}

TEST(TSNDashboardGraphView, MonthsEndAtCreationAndLabelsFromTheData)
{
    TSNDashboardGraphView view(nullptr, QDateTime(QDate(2021, 3, 15), QTime(12, 0), Qt::LocalTime));
    ASSERT_EQ(view.xMarkerIDs().size(), 12);
    EXPECT_EQ(view.xMarkerIDs().front(), "2020-04");
    EXPECT_EQ(view.xMarkerIDs().back(), "2021-03");
    EXPECT_TRUE(view.xMarkers().front().endsWith("-2020")) << view.xMarkers().front().toStdString();
    EXPECT_EQ(view.yUnit(), 100);
    EXPECT_EQ(view.yMarkers(), QStringList({"100", "200", "300", "400", "500", "600", "700", "800"}));

    // Nothing after nothing keeps the unit and gives the ninth label.
    view.setGraphData(std::nullopt);
    EXPECT_EQ(view.yUnit(), 100);
    EXPECT_EQ(view.yMarkers().size(), 9);

    const QVariantMap data = {{"2021-01", 130}, {"2021-02", "20"}};
    view.setGraphData(data);
    EXPECT_EQ(view.yUnit(), 25);
    const QStringList labels = view.yMarkers();
    view.setGraphData(data);
    EXPECT_EQ(view.yUnit(), 25);
    EXPECT_EQ(view.yMarkers(), labels);

    view.setGraphData(QVariantMap());
    EXPECT_EQ(view.yMarkers(), QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    view.setGraphData(QVariantMap({{"2021-02", 4}, {"2021-03", "5"}}));
    EXPECT_EQ(view.yUnit(), 1);
}

} // namespace
