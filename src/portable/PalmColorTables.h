#pragma once

// The colour tables a handheld bitmap without one of its own is drawn with: one per depth of 1, 2, 4 and 8 bits.
// The 8-bit one is the handheld's standard system palette.

#include "portable/CBitmap.h"

#include <cstddef>
#include <span>

// The default table of a depth of 1, 2, 4 or 8 bits per pixel; empty for any other depth.
std::span<const PalmRGB> PalmDefaultColorTable(unsigned pixelSize);

// The system palette: entries 0-107 red FF..00 (slowest) x blue FF, CC, 99 x green FF..00 (fastest), 108-214 the
// same with blue 66, 33, 00 and without black, then ten greys, C0C0C0, 800000, 800080, 008000, 008080, and black.
std::span<const PalmRGB, 256> PalmSystemPalette();
