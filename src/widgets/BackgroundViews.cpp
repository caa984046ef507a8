#include "widgets/BackgroundViews.h"

#include <QPaintEvent>
#include <QPainter>

TSNPasswordBgView::TSNPasswordBgView(QWidget* parent)
    : TSNView(parent)
{
    setBackgroundColor(QColor());
    setBorderColor(QColor());
    setBorderWidth(0);
    setCornerRadius(0);
}

void TSNPasswordBgView::configureUI()
{
    setBackgroundColor(Qt::white);
    setBorderColor(QColor::fromRgbF(0.0f, 122.0f / 255.0f, 251.0f / 255.0f, 0.7f));
    setBorderWidth(0.5);
    setCornerRadius(3.0);
}

TSNGrayBackgroundView::TSNGrayBackgroundView(QWidget* parent)
    : QWidget(parent)
{
}

void TSNGrayBackgroundView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(239, 239, 239));
    // A one-pixel line along the inside of the bounds.
    painter.setPen(QPen(Qt::gray, 1));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
