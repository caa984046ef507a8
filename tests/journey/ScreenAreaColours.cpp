// Reads an area of an X screen as the server shows it: Xvfb started with -fbdir keeps its framebuffer in a file in XWD
// form (Xvfb_screen0), the pixels a person would see. A window mapped but never painted shows there either one
// colour (the background the server cleared it to) or, without a background, exactly what lay under it before;
// a painted one has its text and frames in several colours and differs from what was there.
//
// Usage: screen_area_colours <framebuffer file> <x> <y> <width> <height>
// Prints the number of distinct colours in the area (clipped to the screen) and a fingerprint of its pixels (equal
// for equal pixels); status 2 when the file is not a framebuffer this reads (ZPixmap, 24 or 32 bits per pixel) or
// the area lies outside the screen.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// The XWD file header: 25 big-endian 32-bit fields, then the window name up to headerSize.
enum ScreenAreaHeaderField {
    kHeaderSize = 0,
    kPixmapFormat = 2,
    kPixmapWidth = 4,
    kPixmapHeight = 5,
    kByteOrder = 7,
    kBitsPerPixel = 11,
    kBytesPerLine = 12,
    kRedMask = 14,
    kGreenMask = 15,
    kBlueMask = 16,
    kColourEntries = 19,
    kHeaderFields = 25,
};
constexpr std::uint32_t kZPixmap = 2;
constexpr std::size_t kXwdColourSize = 12;

std::uint32_t screenAreaBigEndian(const unsigned char* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8)
        | std::uint32_t{bytes[3]};
}

int screenAreaFail(const char* why)
{
    std::fprintf(stderr, "screen_area_colours: %s\n", why);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6)
        return screenAreaFail("usage: screen_area_colours <framebuffer file> <x> <y> <width> <height>");
    std::ifstream file(argv[1], std::ios::binary);
    const std::vector<unsigned char> data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (data.size() < kHeaderFields * 4)
        return screenAreaFail("no framebuffer file");
    std::array<std::uint32_t, kHeaderFields> header{};
    for (std::size_t i = 0; i < header.size(); ++i)
        header[i] = screenAreaBigEndian(&data[i * 4]);

    const std::uint32_t bitsPerPixel = header[kBitsPerPixel];
    if (header[kPixmapFormat] != kZPixmap || (bitsPerPixel != 24 && bitsPerPixel != 32))
        return screenAreaFail("not a 24- or 32-bit ZPixmap framebuffer");
    const std::size_t bytesPerPixel = bitsPerPixel / 8;
    const std::size_t pixelsStart =
        std::size_t{header[kHeaderSize]} + std::size_t{header[kColourEntries]} * kXwdColourSize;
    const long screenWidth = header[kPixmapWidth];
    const long screenHeight = header[kPixmapHeight];
    const std::size_t bytesPerLine = header[kBytesPerLine];
    if (bytesPerLine < static_cast<std::size_t>(screenWidth) * bytesPerPixel
        || data.size() < pixelsStart + bytesPerLine * static_cast<std::size_t>(screenHeight))
        return screenAreaFail("framebuffer file shorter than its header says");

    const long left = std::max(0L, std::strtol(argv[2], nullptr, 10));
    const long top = std::max(0L, std::strtol(argv[3], nullptr, 10));
    const long right = std::min(screenWidth, std::strtol(argv[2], nullptr, 10) + std::strtol(argv[4], nullptr, 10));
    const long bottom = std::min(screenHeight, std::strtol(argv[3], nullptr, 10) + std::strtol(argv[5], nullptr, 10));
    if (left >= right || top >= bottom)
        return screenAreaFail("the area lies outside the screen");

    // Only the colour bits count: the padding byte of a 32-bit pixel may hold anything.
    const std::uint32_t colourBits = header[kRedMask] | header[kGreenMask] | header[kBlueMask];
    const bool leastSignificantFirst = header[kByteOrder] == 0;
    std::set<std::uint32_t> colours;
    // FNV-1a over the colour values, row by row.
    std::uint64_t fingerprint = 14695981039346656037ULL;
    for (long y = top; y < bottom; ++y) {
        const unsigned char* row = &data[pixelsStart + static_cast<std::size_t>(y) * bytesPerLine];
        for (long x = left; x < right; ++x) {
            const unsigned char* pixel = row + static_cast<std::size_t>(x) * bytesPerPixel;
            std::uint32_t value = 0;
            for (std::size_t b = 0; b < bytesPerPixel; ++b) {
                const std::size_t shift = 8 * (leastSignificantFirst ? b : bytesPerPixel - 1 - b);
                value |= std::uint32_t{pixel[b]} << shift;
            }
            value &= colourBits;
            colours.insert(value);
            for (int b = 0; b < 4; ++b) {
                fingerprint ^= (value >> (8 * b)) & 0xFFU;
                fingerprint *= 1099511628211ULL;
            }
        }
    }
    std::printf("%zu %016llx\n", colours.size(), static_cast<unsigned long long>(fingerprint));
    return 0;
}
