#include "widgets/DashboardDrawing.h"

#include <algorithm>
#include <cmath>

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

int graphValueUnit(qint64 largest)
{
    if (largest < 61)
        return 10;
    if (largest < 121)
        return 20;
    if (largest < 151)
        return 25;
    if (largest < 301)
        return 50;
    return 100;
}

QStringList graphValueLabels(int unit)
{
    QStringList labels;
    for (int i = 1; i <= kGraphValueLabelCount; ++i)
        labels.append(QString::number(qint64(i) * unit));
    return labels;
}

namespace {

// The plot from the bottom left: origin above the month labels, right of the value labels.
QRectF dashboardGraphPlotFromBottom(const QSizeF& bounds, int* columns, int* rows)
{
    *columns = std::max(0, static_cast<int>((bounds.width() - kGraphLeftMargin) / kGraphColumnWidth));
    *rows = std::max(0, static_cast<int>((bounds.height() - kGraphBottomMargin) / kGraphRowHeight));
    return QRectF(kGraphLeftMargin, kGraphBottomMargin, *columns * kGraphColumnWidth, *rows * kGraphRowHeight);
}

} // namespace

GraphGrid graphGrid(const QSizeF& bounds)
{
    GraphGrid grid;
    const double height = bounds.height();
    const QRectF plot = dashboardGraphPlotFromBottom(bounds, &grid.columns, &grid.rows);
    grid.plot = graphFlip(plot, height);
    for (int i = 0; i < grid.columns; ++i) {
        const double x = kGraphLeftMargin + kGraphColumnWidth * (i + 1);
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

QList<QPointF> graphPoints(const QSizeF& bounds, const QStringList& monthKeys, const QVariantMap& data, int unit)
{
    QList<QPointF> points;
    if (unit <= 0)
        return points;
    for (const QString& key : monthKeys) {
        const auto found = data.constFind(key);
        if (found == data.cend())
            continue;
        const double x = kGraphLeftMargin + kGraphColumnWidth * static_cast<double>(points.size() + 1);
        const double y = kGraphBottomMargin
            + kGraphRowHeight * static_cast<double>(graphIntegerValue(found.value())) / static_cast<double>(unit);
        points.append(QPointF(x, bounds.height() - y));
    }
    return points;
}

int graphHiddenLeadingPoints(int columns, qsizetype points)
{
    return static_cast<int>(std::max<qsizetype>(0, points - std::max(0, columns)));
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
