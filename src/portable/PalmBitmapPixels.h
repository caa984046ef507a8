#pragma once

// One pixel of a row of bytes: 16-bit big-endian (handheld bitmaps), 16-bit and 32-bit little-endian (the desktop's
// bitmaps), and the 5-6-5 packing of 16-bit colour. The caller keeps x inside the row.

#include "portable/CBitmap.h"

#include <cstddef>
#include <cstdint>

std::uint16_t ReadPalmPixel16(const std::uint8_t* row, std::size_t x);
void WritePalmPixel16(std::uint8_t* row, std::size_t x, std::uint16_t value);
std::uint16_t ReadWinPixel16(const std::uint8_t* row, std::size_t x);
void WriteWinPixel16(std::uint8_t* row, std::size_t x, std::uint16_t value);
std::uint32_t ReadWinPixel32(const std::uint8_t* row, std::size_t x);
void WriteWinPixel32(std::uint8_t* row, std::size_t x, std::uint32_t value);

// 5-6-5 to eight bits a component, each widened by repeating its highest bits (31 -> FF, 16 -> 84).
PalmRGB ColorFrom565(std::uint16_t value);
// Eight bits a component to 5-6-5, keeping the highest bits.
std::uint16_t ColorTo565(PalmRGB colour);
