#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// Mouse events as the window system delivers them to a grid: the button state set on presses and on moves with
// the button held, cleared on the release.
namespace GridMouse {

inline void send(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

inline void press(QWidget& widget, QPointF at)
{
    send(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
}

inline void drag(QWidget& widget, QPointF at)
{
    send(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
}

// A move after a release the widget never saw.
inline void hover(QWidget& widget, QPointF at)
{
    send(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
}

inline void release(QWidget& widget, QPointF at)
{
    send(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

} // namespace GridMouse
