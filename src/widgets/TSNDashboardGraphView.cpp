#include "widgets/TSNDashboardGraphView.h"

#include "model/DateAdditions.h"
#include "widgets/DashboardDrawing.h"
#include "widgets/TSNUtility.h"

#include <QPainter>
#include <QPainterPath>

TSNDashboardGraphView::TSNDashboardGraphView(QWidget* parent, const QDateTime& createdAt)
    : QWidget(parent)
{
    initializeValues(createdAt);
}

void TSNDashboardGraphView::initializeValues(const QDateTime& createdAt)
{
    m_markerFont = TSNUtility::fontFromBundle(QStringLiteral("opensans-regular-webfont"), 9).value_or(font());
    m_markerColor = QColor::fromRgbF(0.5f, 0.5f, 0.5f);
    m_gridColor = QColor(239, 239, 239);
    m_graphLineColor = QColor(5, 123, 254);
    m_graphFillColor = m_graphLineColor;
    m_graphFillColor.setAlphaF(0.2f);
    m_yUnit = DashboardDrawing::kGraphInitialUnit;
    // Eight row labels until data arrive, nine after.
    m_yMarkers = DashboardDrawing::graphValueLabels(m_yUnit).mid(0, DashboardDrawing::kGraphValueLabelCount - 1);
    // No month after the current one: nothing can be drawn there yet.
    for (int month = 1 - DashboardDrawing::kGraphMonthCount; month <= 0; ++month) {
        const QDateTime date = DateAdditions::dateByAddingMonths(createdAt, month);
        m_xMarkers.append(DateAdditions::monthYearPresentationString(date));
        m_xMarkerIDs.append(DateAdditions::yearMonthString(date));
    }
}

void TSNDashboardGraphView::setGraphData(const std::optional<QVariantMap>& graph)
{
    if (graph != m_graphData) {
        m_graphData = graph;
        m_yUnit = DashboardDrawing::graphValueUnit(graph ? maxValueFrom(*graph) : 0);
    }
    m_yMarkers = DashboardDrawing::graphValueLabels(m_yUnit);
    update();
}

qint64 TSNDashboardGraphView::maxValueFrom(const QVariantMap& data)
{
    return DashboardDrawing::maxValueFrom(data);
}

void TSNDashboardGraphView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bounds(rect());
    drawGrid(painter, bounds);
    drawGraphIn(painter, bounds);
    if (!hasData())
        drawEmptyText(painter, bounds);
}

void TSNDashboardGraphView::setEmptyText(const QString& text)
{
    m_emptyText = text;
    update();
}

void TSNDashboardGraphView::drawEmptyText(QPainter& painter, const QRectF& bounds) const
{
    if (m_emptyText.isEmpty())
        return;
    const QRectF plot = DashboardDrawing::graphGrid(bounds.size()).plot.translated(bounds.topLeft());
    QFont font = m_markerFont;
    font.setPixelSize(14);
    painter.save();
    painter.setFont(font);
    // On a white card over the grid, so the lines do not run through the words.
    const QRectF room = plot.adjusted(plot.width() / 8, 0, -plot.width() / 8, 0);
    const QRectF card =
        painter.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, m_emptyText).adjusted(-12, -8, 12, 8);
    painter.fillRect(card, Qt::white);
    painter.setPen(m_markerColor.darker(130));
    painter.drawText(room, Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
    painter.restore();
}

void TSNDashboardGraphView::drawGrid(QPainter& painter, const QRectF& bounds) const
{
    const auto months = static_cast<int>(m_xMarkerIDs.size());
    const DashboardDrawing::GraphGrid grid = DashboardDrawing::graphGrid(bounds.size(), months);
    painter.save();
    painter.translate(bounds.topLeft());
    painter.setFont(m_markerFont);
    painter.setPen(m_markerColor);
    // A wider graph spreads its months over the width; a narrower one than its months shows the latest.
    const qsizetype hidden = DashboardDrawing::graphHiddenLeadingMonths(grid.columns, months);
    for (qsizetype i = 0; i < grid.monthLabelRects.size() && i + hidden < m_xMarkers.size(); ++i)
        painter.drawText(grid.monthLabelRects.at(i), Qt::AlignHCenter | Qt::AlignTop, m_xMarkers.at(i + hidden));
    for (qsizetype i = 0; i < grid.valueLabelRects.size() && i < m_yMarkers.size(); ++i)
        painter.drawText(grid.valueLabelRects.at(i), Qt::AlignHCenter | Qt::AlignTop, m_yMarkers.at(i));
    painter.setPen(QPen(m_gridColor, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawLines(grid.columnLines);
    painter.drawLines(grid.rowLines);
    painter.drawRect(grid.plot);
    painter.restore();
}

void TSNDashboardGraphView::drawGraphIn(QPainter& painter, const QRectF& bounds) const
{
    if (!hasData())
        return;
    const QList<QPointF> points = DashboardDrawing::graphPoints(bounds.size(), m_xMarkerIDs, *m_graphData, m_yUnit);
    if (points.isEmpty())
        return;
    const DashboardDrawing::GraphGrid grid = DashboardDrawing::graphGrid(bounds.size(), int(m_xMarkerIDs.size()));
    // The fill stands on the axis under the first and the last month drawn.
    const double base = grid.plot.bottom();
    QPainterPath line(QPointF(points.front().x(), base));
    QPainterPath dots;
    QPainterPath rings;
    for (const QPointF& point : points) {
        line.lineTo(point);
        dots.addEllipse(point, 6, 6);
        rings.addEllipse(point, 4, 4);
    }
    line.lineTo(points.back().x(), base);

    painter.save();
    painter.translate(bounds.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(line, QPen(m_graphLineColor, 1));
    line.closeSubpath();
    painter.fillPath(line, m_graphFillColor);
    painter.fillPath(dots, m_graphLineColor);
    painter.strokePath(rings, QPen(Qt::white, 2.5));
    painter.restore();
}
