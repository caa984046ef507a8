#include "portable/PalmBitmapPixels.h"

std::uint16_t ReadPalmPixel16(const std::uint8_t* row, std::size_t x)
{
    return static_cast<std::uint16_t>(row[2 * x] << 8 | row[2 * x + 1]);
}

void WritePalmPixel16(std::uint8_t* row, std::size_t x, std::uint16_t value)
{
    row[2 * x] = static_cast<std::uint8_t>(value >> 8);
    row[2 * x + 1] = static_cast<std::uint8_t>(value);
}

std::uint16_t ReadWinPixel16(const std::uint8_t* row, std::size_t x)
{
    return static_cast<std::uint16_t>(row[2 * x] | row[2 * x + 1] << 8);
}

void WriteWinPixel16(std::uint8_t* row, std::size_t x, std::uint16_t value)
{
    row[2 * x] = static_cast<std::uint8_t>(value);
    row[2 * x + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::uint32_t ReadWinPixel32(const std::uint8_t* row, std::size_t x)
{
    const std::uint8_t* pixel = row + 4 * x;
    return std::uint32_t(pixel[0]) | std::uint32_t(pixel[1]) << 8 | std::uint32_t(pixel[2]) << 16
        | std::uint32_t(pixel[3]) << 24;
}

void WriteWinPixel32(std::uint8_t* row, std::size_t x, std::uint32_t value)
{
    std::uint8_t* pixel = row + 4 * x;
    for (int i = 0; i < 4; ++i)
        pixel[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

PalmRGB ColorFrom565(std::uint16_t value)
{
    const unsigned red = value >> 11 & 0x1F;
    const unsigned green = value >> 5 & 0x3F;
    const unsigned blue = value & 0x1F;
    return {static_cast<std::uint8_t>(red << 3 | red >> 2), static_cast<std::uint8_t>(green << 2 | green >> 4),
        static_cast<std::uint8_t>(blue << 3 | blue >> 2)};
}

std::uint16_t ColorTo565(PalmRGB colour)
{
    return static_cast<std::uint16_t>((colour.red >> 3) << 11 | (colour.green >> 2) << 5 | colour.blue >> 3);
}
