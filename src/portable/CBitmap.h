#pragma once

// A 32-bit picture in memory, the decoded form of a handheld bitmap: width times height pixels of four bytes each
// (red, green, blue, alpha, in that order), rows one after another with no padding. It may carry the colour that
// was transparent in the bitmap it was decoded from.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

struct PalmRGB {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const PalmRGB&, const PalmRGB&) = default;
};

// A rectangle of 16-bit edges; right and bottom lie just outside it.
struct CRect {
    std::int16_t top = 0;
    std::int16_t left = 0;
    std::int16_t bottom = 0;
    std::int16_t right = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

class CBitmap {
public:
    static constexpr std::size_t kBytesPerPixel = 4;
    // Bitmaps come from files: nothing larger is ever allocated.
    static constexpr std::uint64_t kMaxPixels = 4'000'000;

    // A bitmap of transparent black pixels, or null when it would exceed kMaxPixels, has no pixels or memory runs
    // out.
    static std::unique_ptr<CBitmap> Create(std::uint32_t width, std::uint32_t height);

    std::uint32_t GetWidth() const { return m_width; }
    std::uint32_t GetHeight() const { return m_height; }
    std::size_t GetRowBytes() const { return std::size_t(m_width) * kBytesPerPixel; }
    std::uint8_t* GetBits() { return m_pixels.get(); }
    const std::uint8_t* GetBits() const { return m_pixels.get(); }
    // The first byte of the pixel; the caller keeps x and y inside the bitmap.
    std::uint8_t* PixelAt(std::uint32_t x, std::uint32_t y) { return m_pixels.get() + Offset(x, y); }
    const std::uint8_t* PixelAt(std::uint32_t x, std::uint32_t y) const { return m_pixels.get() + Offset(x, y); }

    void SetTransparentColor(std::optional<PalmRGB> colour) { m_transparent = colour; }
    const std::optional<PalmRGB>& GetTransparentColor() const { return m_transparent; }

private:
    CBitmap(std::uint32_t width, std::uint32_t height, std::unique_ptr<std::uint8_t[]> pixels);
    std::size_t Offset(std::uint32_t x, std::uint32_t y) const
    {
        return std::size_t(y) * GetRowBytes() + x * kBytesPerPixel;
    }

    std::uint32_t m_width;
    std::uint32_t m_height;
    std::unique_ptr<std::uint8_t[]> m_pixels;
    std::optional<PalmRGB> m_transparent;
};
