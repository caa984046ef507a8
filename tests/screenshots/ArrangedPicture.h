#pragma once

#include "ScreenshotGrab.h"

#include <QImage>
#include <QSize>

#include <functional>

// A window made at the size, set up by `arrange` while shown, and its picture.
template <class Window> QImage arrangedPicture(QSize size, int settleMs, const std::function<void(Window&)>& arrange)
{
    Window window;
    window.resize(size);
    window.show();
    arrange(window);
    return grabShown(window, settleMs);
}
