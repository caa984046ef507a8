#pragma once

// Shortcuts for reading and changing single values of a view's frame (its geometry in its parent's coordinates, y
// growing downwards). A missing view reads as the zero rectangle and ignores changes. Setters of a position move the
// view and keep its size; setters of a size keep its top-left corner.

#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QWidget;

namespace ViewGeometry {

// The frame's centre, and the frame moved so that its centre is `center` (size unchanged).
QPointF centerOf(const QRectF& frame);
QRectF withCenter(const QRectF& frame, const QPointF& center);

// A corner of a size's bounds, clockwise from the top left (0) to the bottom left (3); the zero point for any
// other type.
QPointF cornerOf(const QSizeF& size, int type);

QPointF center(const QWidget* view);
void setCenter(QWidget* view, const QPointF& center);

qreal left(const QWidget* view);
void setLeft(QWidget* view, qreal left);
qreal right(const QWidget* view);
void setRight(QWidget* view, qreal right);
qreal top(const QWidget* view);
void setTop(QWidget* view, qreal top);
qreal bottom(const QWidget* view);
void setBottom(QWidget* view, qreal bottom);
qreal width(const QWidget* view);
void setWidth(QWidget* view, qreal width);
qreal height(const QWidget* view);
void setHeight(QWidget* view, qreal height);
QSizeF size(const QWidget* view);
void setSize(QWidget* view, const QSizeF& size);

// A corner of the view's bounds (see cornerOf).
QPointF cornerCoordinateForType(const QWidget* view, int type);

} // namespace ViewGeometry
