#pragma once

#include <QColor>

// The few named colours the custom controls share.
namespace ControlColors {

// Two thirds white, as borders of light controls use.
inline QColor lightGray()
{
    return QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3);
}

// Half white.
inline QColor gray()
{
    return QColor::fromRgbF(0.5f, 0.5f, 0.5f);
}

} // namespace ControlColors
