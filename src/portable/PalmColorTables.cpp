#include "portable/PalmColorTables.h"

#include <array>

namespace {

constexpr std::array<std::uint8_t, 6> kCubeSteps = {0xFF, 0xCC, 0x99, 0x66, 0x33, 0x00};

constexpr std::array<PalmRGB, 256> MakeSystemPalette()
{
    std::array<PalmRGB, 256> palette{};
    std::size_t index = 0;
    for (std::size_t blueHalf = 0; blueHalf < 2; ++blueHalf) {
        for (std::uint8_t red : kCubeSteps) {
            for (std::size_t b = 0; b < 3; ++b) {
                const std::uint8_t blue = kCubeSteps[blueHalf * 3 + b];
                for (std::uint8_t green : kCubeSteps) {
                    if (red == 0 && green == 0 && blue == 0)
                        continue; // black has its own entry at the end
                    palette[index++] = {red, green, blue};
                }
            }
        }
    }
    for (int level : {0x11, 0x22, 0x44, 0x55, 0x77, 0x88, 0xAA, 0xBB, 0xDD, 0xEE}) {
        const auto grey = static_cast<std::uint8_t>(level);
        palette[index++] = {grey, grey, grey};
    }
    palette[index++] = {0xC0, 0xC0, 0xC0};
    palette[index++] = {0x80, 0x00, 0x00};
    palette[index++] = {0x80, 0x00, 0x80};
    palette[index++] = {0x00, 0x80, 0x00};
    palette[index++] = {0x00, 0x80, 0x80};
    return palette; // the rest stays black
}

constexpr std::array<PalmRGB, 256> kSystemPalette = MakeSystemPalette();
static_assert(kSystemPalette[1] == PalmRGB{0xFF, 0xCC, 0xFF});
static_assert(kSystemPalette[108] == PalmRGB{0xFF, 0xFF, 0x66});
static_assert(kSystemPalette[214] == PalmRGB{0x00, 0x33, 0x00});
static_assert(kSystemPalette[215] == PalmRGB{0x11, 0x11, 0x11});

constexpr std::array<PalmRGB, 2> kOneBit = {{{0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00}}};
constexpr std::array<PalmRGB, 4> kTwoBits = {{{0xFF, 0xFF, 0xFF}, {0xAA, 0xAA, 0xAA}, {0x55, 0x55, 0x55}, {0, 0, 0}}};

constexpr std::array<PalmRGB, 16> MakeGreys()
{
    std::array<PalmRGB, 16> greys{};
    for (std::size_t i = 0; i < greys.size(); ++i) {
        const auto level = static_cast<std::uint8_t>(0xFF - 0x11 * i);
        greys[i] = {level, level, level};
    }
    return greys;
}

constexpr std::array<PalmRGB, 16> kFourBits = MakeGreys();

} // namespace

std::span<const PalmRGB> PalmDefaultColorTable(unsigned pixelSize)
{
    switch (pixelSize) {
    case 1:
        return kOneBit;
    case 2:
        return kTwoBits;
    case 4:
        return kFourBits;
    case 8:
        return kSystemPalette;
    default:
        return {};
    }
}

std::span<const PalmRGB, 256> PalmSystemPalette()
{
    return kSystemPalette;
}
