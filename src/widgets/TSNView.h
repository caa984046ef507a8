#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

// A rounded, coloured box with a border: the panels of the dashboard, the wait animation and the toast draw on it.
// An invalid colour means none: no fill, or no border whatever its width.
class TSNView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius)

public:
    explicit TSNView(QWidget* parent = nullptr);

    QColor backgroundColor() const { return m_backgroundColor; }
    QColor borderColor() const { return m_borderColor; }
    double borderWidth() const { return m_borderWidth; }
    double cornerRadius() const { return m_cornerRadius; }

    void setBackgroundColor(const QColor& color);
    void setBorderColor(const QColor& color);
    // Only stored: the next redraw uses it.
    void setBorderWidth(double width) { m_borderWidth = width; }
    void setCornerRadius(double radius);

    // The rectangle the box is drawn on: the bounds, inset by 1 on every side when the corners are rounded.
    static QRectF boxRect(const QRectF& bounds, double cornerRadius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backgroundColor;
    QColor m_borderColor;
    double m_borderWidth = 1.0;
    double m_cornerRadius = 0.0;
};
