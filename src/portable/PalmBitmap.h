#pragma once

// Decoding of handheld bitmaps (versions 0 to 3), as found in the "Tbmp" resources of an icon file. Every byte comes
// from a file: each header, colour table, size field, compressed run and row is checked against the resource before
// it is read or written, and nothing larger than CBitmap::kMaxPixels is allocated.

#include "portable/CBitmap.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <vector>

enum class PalmBitmapError : std::int32_t {
    None = 0,
    Version = 3, // a version above 3
    NoMemory = 5, // more than CBitmap::kMaxPixels pixels or their bytes at 32 bits in rows, or memory ran out
    Malformed = 10, // the resource is too short or contradicts itself
};

std::ostream& operator<<(std::ostream& out, PalmBitmapError error);

inline constexpr std::uint16_t kPalmBitmapCompressed = 0x8000;
inline constexpr std::uint16_t kPalmBitmapHasColorTable = 0x4000;
inline constexpr std::uint16_t kPalmBitmapDirectColor = 0x0400;

enum class PalmCompression : std::uint8_t {
    ScanLine = 0,
    RunLength = 1,
    PackBits = 2,
    None = 255,
};

// The fields of one family member's header (big-endian in the resource).
struct PalmBitmapType {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t rowBytes = 0;
    std::uint16_t flags = 0;
    std::uint8_t pixelSize = 0;
    std::uint8_t version = 0;
    std::uint32_t nextOffset = 0; // in bytes from this header, 0 for none
    std::uint8_t transparentIndex = 0; // version 2
    std::uint8_t compressionType = 0; // versions 2 and 3
    std::uint32_t transparentValue = 0; // version 3
    std::size_t headerSize = 0; // 16, or 24 in version 3

    bool IsMarker() const;
};

inline constexpr std::size_t kPalmBitmapHeaderSize = 16;
inline constexpr std::size_t kPalmBitmapV3HeaderSize = 24;
inline constexpr std::size_t kPalmDirectColorInfoSize = 8;

// Reads the header at the start of `resource`.
PalmBitmapError ReadPalmBitmapHeader(std::span<const std::uint8_t> resource, PalmBitmapType& header);

// One decoded family member: its header, its colour table (a copy of the default one of its depth when it has none
// of its own), the transparent colour of its direct-colour information, and its pixel bytes, uncompressed, rowBytes
// times height of them.
struct BitmapSpec {
    PalmBitmapType header;
    std::vector<PalmRGB> colorTable;
    bool ownColorTable = false;
    std::optional<PalmRGB> directTransparentColor;
    std::vector<std::uint8_t> bits;
};

// Reads the member at the start of `resource` into `spec`: header, colour table, direct-colour information and the
// pixel bytes, decompressed.
PalmBitmapError GetPalmBitmapBits(std::span<const std::uint8_t> resource, BitmapSpec& spec);

// The colour a decoded member draws as transparent, if any.
std::optional<PalmRGB> HasTransparencyColor(const BitmapSpec& spec);

// Decodes the member at the start of `resource` into a new 32-bit bitmap carrying its transparent colour; its
// pixels of that colour get alpha 0, all others 255.
PalmBitmapError CreateBitmapFromPalm(std::span<const std::uint8_t> resource, std::unique_ptr<CBitmap>& bitmap);
