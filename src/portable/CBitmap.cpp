#include "portable/CBitmap.h"

#include <new>

CBitmap::CBitmap(std::uint32_t width, std::uint32_t height, std::unique_ptr<std::uint8_t[]> pixels)
    : m_width(width)
    , m_height(height)
    , m_pixels(std::move(pixels))
{
}

std::unique_ptr<CBitmap> CBitmap::Create(std::uint32_t width, std::uint32_t height)
{
    const std::uint64_t pixels = std::uint64_t(width) * height;
    if (pixels == 0 || pixels > kMaxPixels)
        return nullptr;
    std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[pixels * kBytesPerPixel]());
    if (!bytes)
        return nullptr;
    return std::unique_ptr<CBitmap>(new (std::nothrow) CBitmap(width, height, std::move(bytes)));
}
