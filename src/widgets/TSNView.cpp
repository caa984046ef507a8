#include "widgets/TSNView.h"

#include <QPainter>
#include <QPainterPath>

TSNView::TSNView(QWidget* parent)
    : QWidget(parent)
    , m_backgroundColor(QColor::fromRgbF(239.0f / 255.0f, 239.0f / 255.0f, 239.0f / 255.0f, 1.0f))
    , m_borderColor(Qt::gray)
{
}

void TSNView::setBackgroundColor(const QColor& color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    update();
}

void TSNView::setBorderColor(const QColor& color)
{
    if (color == m_borderColor)
        return;
    m_borderColor = color;
    update();
}

void TSNView::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    update();
}

QRectF TSNView::boxRect(const QRectF& bounds, double cornerRadius)
{
    return cornerRadius > 0 ? bounds.adjusted(1, 1, -1, -1) : bounds;
}

void TSNView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, m_cornerRadius > 0);
    QPainterPath path;
    path.addRoundedRect(boxRect(QRectF(rect()), m_cornerRadius), m_cornerRadius, m_cornerRadius);
    if (m_backgroundColor.isValid())
        painter.fillPath(path, m_backgroundColor);
    if (m_borderColor.isValid() && m_borderWidth > 0) {
        // The pen is this painter's own, so the width applies to this border only.
        painter.strokePath(path, QPen(m_borderColor, m_borderWidth));
    }
}
