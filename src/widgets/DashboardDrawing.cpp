#include "widgets/DashboardDrawing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace DashboardDrawing {

QRectF graphFlip(const QRectF& bottomLeftRect, double viewHeight)
{
    return QRectF(bottomLeftRect.x(), viewHeight - bottomLeftRect.y() - bottomLeftRect.height(), bottomLeftRect.width(),
        bottomLeftRect.height());
}

qint64 graphIntegerValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        // The text's leading integer after blanks: "12 records" reads 12, "x" reads 0.
        const QString text = value.toString().trimmed();
        qsizetype end = 0;
        if (end < text.size() && (text.at(end) == QLatin1Char('-') || text.at(end) == QLatin1Char('+')))
            ++end;
        while (end < text.size() && text.at(end) >= QLatin1Char('0') && text.at(end) <= QLatin1Char('9'))
            ++end;
        bool ok = false;
        const qint64 read = text.left(end).toLongLong(&ok);
        return ok ? read : 0;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return 0;
    return static_cast<qint64>(std::clamp(number, -9.0e18, 9.0e18));
}

qint64 maxValueFrom(const QVariantMap& data)
{
    qint64 largest = 0;
    for (auto it = data.cbegin(); it != data.cend(); ++it)
        largest = std::max(largest, graphIntegerValue(it.value()));
    return largest;
}

qint64 graphValueUnit(qint64 largest)
{
    // 1, 2, 5, then 10, 20, 25, 50 in each further power of ten.
    static constexpr qint64 kSteps[] = {10, 20, 25, 50};
    for (const qint64 small : {1, 2, 5}) {
        if (small * kGraphShownRows >= largest)
            return small;
    }
    for (qint64 scale = 1; scale <= std::numeric_limits<qint64>::max() / 500; scale *= 10) {
        for (const qint64 step : kSteps) {
            if (step * scale * kGraphShownRows >= largest)
                return step * scale;
        }
    }
    // Beyond any real count: the largest unit whose labels still fit.
    return std::numeric_limits<qint64>::max() / kGraphValueLabelCount;
}

QStringList graphValueLabels(qint64 unit)
{
    QStringList labels;
    for (int i = 1; i <= kGraphValueLabelCount; ++i)
        labels.append(QString::number(i * unit));
    return labels;
}

namespace {

// The plot from the bottom left: origin above the month labels, right of the value labels.
QRectF dashboardGraphPlotFromBottom(const QSizeF& bounds, int months, GraphGrid& grid)
{
    const double width = std::max(0.0, bounds.width() - kGraphLeftMargin);
    grid.columns = static_cast<int>(width / kGraphColumnWidth);
    grid.columnWidth = kGraphColumnWidth;
    if (months > 0 && grid.columns > months) {
        grid.columns = months;
        grid.columnWidth = std::max(kGraphColumnWidth, (width - kGraphLastLabelRoom) / months);
    }
    grid.rows = std::max(0, static_cast<int>((bounds.height() - kGraphBottomMargin) / kGraphRowHeight));
    return QRectF(kGraphLeftMargin, kGraphBottomMargin, grid.columns * grid.columnWidth, grid.rows * kGraphRowHeight);
}

} // namespace

GraphGrid graphGrid(const QSizeF& bounds, int months)
{
    GraphGrid grid;
    const double height = bounds.height();
    const QRectF plot = dashboardGraphPlotFromBottom(bounds, months, grid);
    grid.plot = graphFlip(plot, height);
    for (int i = 0; i < grid.columns; ++i) {
        const double x = kGraphLeftMargin + grid.columnWidth * (i + 1);
        grid.columnLines.append(QLineF(x, grid.plot.bottom(), x, grid.plot.top()));
        grid.monthLabelRects.append(graphFlip(QRectF(x - 25, -3, 50, 20), height));
    }
    for (int i = 0; i < grid.rows; ++i) {
        const double y = kGraphBottomMargin + kGraphRowHeight * (i + 1);
        const double flipped = height - y;
        grid.rowLines.append(QLineF(grid.plot.left(), flipped, grid.plot.right(), flipped));
        grid.valueLabelRects.append(graphFlip(QRectF(5, y - 15, 30, 20), height));
    }
    return grid;
}

int graphHiddenLeadingMonths(int columns, qsizetype months)
{
    return static_cast<int>(std::max<qsizetype>(0, months - std::max(0, columns)));
}

QList<QPointF> graphPoints(const QSizeF& bounds, const QStringList& monthKeys, const QVariantMap& data, qint64 unit)
{
    QList<QPointF> points;
    if (unit <= 0)
        return points;
    const GraphGrid grid = graphGrid(bounds, static_cast<int>(monthKeys.size()));
    const int hidden = graphHiddenLeadingMonths(grid.columns, monthKeys.size());
    for (qsizetype month = hidden; month < monthKeys.size(); ++month) {
        const auto found = data.constFind(monthKeys.at(month));
        if (found == data.cend())
            continue;
        const double x = kGraphLeftMargin + grid.columnWidth * static_cast<double>(month - hidden + 1);
        const double y = kGraphBottomMargin
            + kGraphRowHeight * static_cast<double>(graphIntegerValue(found.value())) / static_cast<double>(unit);
        points.append(QPointF(x, bounds.height() - y));
    }
    return points;
}

std::optional<int> ringEndAngle(double progress)
{
    if (!(progress > 0))
        return std::nullopt;
    // A progress is a share; above 1 it draws the whole ring.
    const int turned = static_cast<int>((1.0 - std::min(progress, 1.0)) * 360.0 + 90.0);
    return turned % 360 + 1;
}

int ringClockwiseSweep(int endAngle)
{
    return ((90 - endAngle) % 360 + 360) % 360;
}

QRectF ringSquare(const QSizeF& bounds)
{
    const QRectF inset = QRectF(QPointF(0, 0), bounds).adjusted(2, 2, -2, -2);
    const double side = std::max(0.0, std::min(inset.width(), inset.height()));
    return QRectF(inset.center().x() - side / 2, inset.center().y() - side / 2, side, side);
}

} // namespace DashboardDrawing
