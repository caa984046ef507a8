#pragma once

// The way back from the desktop to the handheld: a desktop bitmap (16-bit 5-6-5 or 32-bit rows, little-endian) read
// into a 32-bit bitmap, and a 32-bit bitmap written as a flat version-2, 16-bit handheld bitmap.

#include "portable/CBitmap.h"
#include "portable/PalmBitmap.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// Reads `height` rows of `rowBytes` bytes of 16-bit (5-6-5) or 32-bit (blue, green, red, alpha bytes) pixels.
PalmBitmapError CreateBitmapFromWin(std::span<const std::uint8_t> rows, std::uint32_t width, std::uint32_t height,
    std::size_t rowBytes, unsigned bitsPerPixel, std::unique_ptr<CBitmap>& bitmap);

// A version-2, 16-bit bitmap: a 16-byte header (no colour table, no compression, no next member), bytes per row
// twice the width, and big-endian 5-6-5 pixels. A bitmap too wide for 16-bit row bytes is error 10.
PalmBitmapError CreateFlatV2_16_Bitmap(const CBitmap& bitmap, std::vector<std::uint8_t>& resource);
