#include "portable/PalmBitmapWriter.h"

#include "portable/PalmBitmapPixels.h"

#include <limits>
#include <new>

PalmBitmapError CreateBitmapFromWin(std::span<const std::uint8_t> rows, std::uint32_t width, std::uint32_t height,
    std::size_t rowBytes, unsigned bitsPerPixel, std::unique_ptr<CBitmap>& bitmap)
{
    bitmap.reset();
    if ((bitsPerPixel != 16 && bitsPerPixel != 32) || rowBytes < std::size_t(width) * (bitsPerPixel / 8)
        || (height > 0 && rows.size() / height < rowBytes))
        return PalmBitmapError::Malformed;
    std::unique_ptr<CBitmap> result = CBitmap::Create(width, height);
    if (!result)
        return PalmBitmapError::NoMemory;
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = rows.data() + std::size_t(y) * rowBytes;
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* pixel = result->PixelAt(x, y);
            if (bitsPerPixel == 16) {
                const PalmRGB colour = ColorFrom565(ReadWinPixel16(row, x));
                pixel[0] = colour.red;
                pixel[1] = colour.green;
                pixel[2] = colour.blue;
                pixel[3] = 0xFF;
            } else {
                const std::uint32_t value = ReadWinPixel32(row, x);
                pixel[0] = static_cast<std::uint8_t>(value >> 16);
                pixel[1] = static_cast<std::uint8_t>(value >> 8);
                pixel[2] = static_cast<std::uint8_t>(value);
                pixel[3] = static_cast<std::uint8_t>(value >> 24);
            }
        }
    }
    bitmap = std::move(result);
    return PalmBitmapError::None;
}

PalmBitmapError CreateFlatV2_16_Bitmap(const CBitmap& bitmap, std::vector<std::uint8_t>& resource)
{
    resource.clear();
    const std::uint32_t width = bitmap.GetWidth();
    const std::uint32_t height = bitmap.GetHeight();
    constexpr std::uint32_t kLargest = std::numeric_limits<std::uint16_t>::max();
    if (2 * std::uint64_t(width) > kLargest || height > kLargest)
        return PalmBitmapError::Malformed;
    const std::size_t rowBytes = 2 * std::size_t(width);
    try {
        resource.assign(kPalmBitmapHeaderSize + rowBytes * height, 0);
    } catch (const std::bad_alloc&) {
        return PalmBitmapError::NoMemory;
    }
    const auto put16 = [&](std::size_t at, std::size_t value) {
        resource[at] = static_cast<std::uint8_t>(value >> 8);
        resource[at + 1] = static_cast<std::uint8_t>(value);
    };
    put16(0, width);
    put16(2, height);
    put16(4, rowBytes);
    resource[8] = 16;
    resource[9] = 2;
    resource[13] = static_cast<std::uint8_t>(PalmCompression::None);
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* row = resource.data() + kPalmBitmapHeaderSize + y * rowBytes;
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* pixel = bitmap.PixelAt(x, y);
            WritePalmPixel16(row, x, ColorTo565({pixel[0], pixel[1], pixel[2]}));
        }
    }
    return PalmBitmapError::None;
}
