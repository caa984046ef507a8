#pragma once

#include "lock/PatternDelegates.h"
#include "lock/TSNPatternView.h"
#include "support/GridMouse.h"

#include <QLabel>

#include <utility>
#include <vector>

// Draws a path through the dots (1 to 9, in order) on the grid, as a person would: press, drag, release.
inline void drawOnGrid(TSNPatternView& view, const std::vector<int>& dots)
{
    const auto centre = [&view](int dot) { return QRectF(view.viewWithTag(dot)->geometry()).center(); };
    GridMouse::press(view, centre(dots.front()));
    for (int dot : dots)
        GridMouse::drag(view, centre(dot));
    GridMouse::release(view, centre(dots.back()));
}

// Records every pattern handed on for verifying, with the controller that sent it.
struct RecordingVerifier : PatternVerifier {
    void verifyPatternLockPassword(const QString& pattern, TSNPatternViewController& sender) override
    {
        calls.push_back({pattern, &sender});
    }
    std::vector<std::pair<QString, TSNPatternViewController*>> calls;
};
