#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

// Lets fades, repaints and queued work run out for a while.
inline void settleEvents(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Shows the window, lets it paint, and answers its picture; the window is hidden again.
inline QImage grabShown(QWidget& window, int settleMs = 100)
{
    window.show();
    settleEvents(settleMs);
    const QImage image = window.grab().toImage();
    window.hide();
    return image;
}
