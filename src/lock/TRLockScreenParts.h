#pragma once

#include <QList>
#include <QPointF>
#include <QWidget>

// One dot of TRLockScreen: a ring, and a green disc while it is part of the path.
class NormalCircle : public QWidget {
    Q_OBJECT

public:
    explicit NormalCircle(qreal radius, QWidget* parent = nullptr);

    bool selected() const { return m_selected; }
    void highlightCell();
    void resetCell();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_selected = false;
};

// One join of the path: from one dot's centre to the next dot's centre (full length), or to the pointer.
struct TRLine {
    QPointF fromPoint;
    QPointF toPoint;
    bool isFullLength = false;

    bool operator==(const TRLine&) const = default;
};

// The see-through layer over the dots that draws the joins.
class TRLockOverlay : public QWidget {
    Q_OBJECT

public:
    explicit TRLockOverlay(QWidget* parent = nullptr);

    const QList<TRLine>& pointsToDraw() const { return m_pointsToDraw; }
    void setPointsToDraw(const QList<TRLine>& lines);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<TRLine> m_pointsToDraw;
};
