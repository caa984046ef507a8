#include "widgets/ViewGeometry.h"

#include <QWidget>

namespace ViewGeometry {

namespace {

QRectF frameOf(const QWidget* view)
{
    return view ? QRectF(view->geometry()) : QRectF();
}

} // namespace

QPointF centerOf(const QRectF& frame)
{
    return {frame.x() + frame.width() / 2, frame.y() + frame.height() / 2};
}

QRectF withCenter(const QRectF& frame, const QPointF& center)
{
    return {center.x() - frame.width() / 2, center.y() - frame.height() / 2, frame.width(), frame.height()};
}

QPointF cornerOf(const QSizeF& size, int type)
{
    switch (type) {
    case 0:
        return {0, 0};
    case 1:
        return {size.width(), 0};
    case 2:
        return {size.width(), size.height()};
    case 3:
        return {0, size.height()};
    default:
        return {};
    }
}

namespace {

// Applies `change` to the view's frame; widgets sit on whole pixels.
template <typename Change> void changeFrame(QWidget* view, Change change)
{
    if (!view)
        return;
    QRectF frame = view->geometry();
    change(frame);
    view->setGeometry(frame.toRect());
}

} // namespace

QPointF center(const QWidget* view)
{
    return centerOf(frameOf(view));
}

void setCenter(QWidget* view, const QPointF& point)
{
    changeFrame(view, [&](QRectF& frame) { frame = withCenter(frame, point); });
}

qreal left(const QWidget* view)
{
    return frameOf(view).left();
}

void setLeft(QWidget* view, qreal value)
{
    changeFrame(view, [=](QRectF& frame) { frame.moveLeft(value); });
}

qreal right(const QWidget* view)
{
    return frameOf(view).right();
}

void setRight(QWidget* view, qreal value)
{
    changeFrame(view, [=](QRectF& frame) { frame.moveRight(value); });
}

qreal top(const QWidget* view)
{
    return frameOf(view).top();
}

void setTop(QWidget* view, qreal value)
{
    changeFrame(view, [=](QRectF& frame) { frame.moveTop(value); });
}

qreal bottom(const QWidget* view)
{
    return frameOf(view).bottom();
}

void setBottom(QWidget* view, qreal value)
{
    changeFrame(view, [=](QRectF& frame) { frame.moveBottom(value); });
}

qreal width(const QWidget* view)
{
    return frameOf(view).width();
}

void setWidth(QWidget* view, qreal value)
{
    changeFrame(view, [=](QRectF& frame) { frame.setWidth(value); });
}

qreal height(const QWidget* view)
{
    return frameOf(view).height();
}

void setHeight(QWidget* view, qreal value)
{
    changeFrame(view, [=](QRectF& frame) { frame.setHeight(value); });
}

QSizeF size(const QWidget* view)
{
    return frameOf(view).size();
}

void setSize(QWidget* view, const QSizeF& value)
{
    changeFrame(view, [&](QRectF& frame) { frame.setSize(value); });
}

QPointF cornerCoordinateForType(const QWidget* view, int type)
{
    return cornerOf(size(view), type);
}

} // namespace ViewGeometry
