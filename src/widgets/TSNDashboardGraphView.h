#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class QPainter;

// The dashboard's records-per-month graph: a grid of month columns and value rows with their labels, and a line
// through the months the data holds, filled beneath, with a dot on each month.
class TSNDashboardGraphView : public QWidget {
    Q_OBJECT

public:
    // The twelve months run from eleven before the month of `createdAt` to that month, and are not renewed later.
    explicit TSNDashboardGraphView(
        QWidget* parent = nullptr, const QDateTime& createdAt = QDateTime::currentDateTime());

    // Month "yyyy-MM" to a number of records (a number or a text). New data sets the value unit from its largest
    // value; the same data again, or none after none, keeps it. The value labels are rebuilt in every case.
    void setGraphData(const std::optional<QVariantMap>& graph);
    const std::optional<QVariantMap>& graphData() const { return m_graphData; }

    // The largest value, 0 when none is above 0.
    static qint64 maxValueFrom(const QVariantMap& data);

    qint64 yUnit() const { return m_yUnit; }
    const QStringList& yMarkers() const { return m_yMarkers; }
    // The month labels "MMM-yyyy" and their keys "yyyy-MM", left column first.
    const QStringList& xMarkers() const { return m_xMarkers; }
    const QStringList& xMarkerIDs() const { return m_xMarkerIDs; }

    QColor gridColor() const { return m_gridColor; }
    QColor graphLineColor() const { return m_graphLineColor; }
    QColor graphFillColor() const { return m_graphFillColor; }

    // Said in the middle of the plot while there is nothing to draw: what the graph will show and when.
    void setEmptyText(const QString& text);
    const QString& emptyText() const { return m_emptyText; }
    // Whether data with at least one month is there to draw.
    bool hasData() const { return m_graphData && !m_graphData->isEmpty(); }

    void drawGrid(QPainter& painter, const QRectF& bounds) const;
    // Draws nothing without data or with empty data.
    void drawGraphIn(QPainter& painter, const QRectF& bounds) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void initializeValues(const QDateTime& createdAt);
    void drawEmptyText(QPainter& painter, const QRectF& bounds) const;

    QFont m_markerFont;
    QColor m_markerColor;
    QColor m_gridColor;
    QColor m_graphLineColor;
    QColor m_graphFillColor;
    QStringList m_yMarkers;
    QStringList m_xMarkers;
    QStringList m_xMarkerIDs;
    qint64 m_yUnit = 0;
    std::optional<QVariantMap> m_graphData;
    QString m_emptyText;
};
