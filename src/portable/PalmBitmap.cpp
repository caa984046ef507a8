#include "portable/PalmBitmap.h"

#include "portable/PalmBitmapPixels.h"
#include "portable/PalmColorTables.h"

#include <algorithm>
#include <new>
#include <ostream>

namespace {

std::uint16_t Read16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

std::uint32_t Read32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint32_t(Read16(bytes, at)) << 16 | Read16(bytes, at + 2);
}

// The bytes one row of `width` pixels needs at a depth whose pixels can be read; 0 for a depth that cannot.
std::size_t RowBytesNeeded(std::size_t width, unsigned pixelSize)
{
    switch (pixelSize) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        return (width * pixelSize + 7) / 8;
    default:
        return 0;
    }
}

// Reads the data of a compressed member into rows of `out`; `in` is exactly the compressed data.
class Decompressor {
public:
    Decompressor(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out, std::size_t rowBytes)
        : m_in(in)
        , m_out(out)
        , m_rowBytes(rowBytes)
    {
    }

    PalmBitmapError Run(PalmCompression kind)
    {
        const std::size_t rows = m_rowBytes ? m_out.size() / m_rowBytes : 0;
        for (std::size_t row = 0; row < rows; ++row) {
            bool ok = false;
            switch (kind) {
            case PalmCompression::ScanLine:
                ok = ScanLineRow(row);
                break;
            case PalmCompression::RunLength:
                ok = RunLengthRow(row);
                break;
            case PalmCompression::PackBits:
                ok = PackBitsRow(row);
                break;
            default:
                return PalmBitmapError::Malformed; // an unknown kind
            }
            if (!ok)
                return PalmBitmapError::Malformed;
        }
        return PalmBitmapError::None;
    }

private:
    bool Next(std::uint8_t& byte)
    {
        if (m_at >= m_in.size())
            return false;
        byte = m_in[m_at++];
        return true;
    }

    // Each row starts as a copy of the one above (zeros for the first); a flag byte for every eight bytes says,
    // from its highest bit down, which of them follow in the data instead.
    bool ScanLineRow(std::size_t row)
    {
        std::uint8_t* line = m_out.data() + row * m_rowBytes;
        if (row > 0)
            std::copy_n(line - m_rowBytes, m_rowBytes, line);
        for (std::size_t group = 0; group < m_rowBytes; group += 8) {
            std::uint8_t flags = 0;
            if (!Next(flags))
                return false;
            const std::size_t count = std::min<std::size_t>(8, m_rowBytes - group);
            for (std::size_t i = 0; i < count; ++i) {
                if ((flags & (0x80 >> i)) && !Next(line[group + i]))
                    return false;
            }
        }
        return true;
    }

    // Pairs of a count and a byte value, filling the row exactly.
    bool RunLengthRow(std::size_t row)
    {
        std::uint8_t* line = m_out.data() + row * m_rowBytes;
        for (std::size_t filled = 0; filled < m_rowBytes;) {
            std::uint8_t count = 0;
            std::uint8_t value = 0;
            if (!Next(count) || !Next(value) || count > m_rowBytes - filled)
                return false;
            std::fill_n(line + filled, count, value);
            filled += count;
        }
        return true;
    }

    // PackBits over 16-bit values: a negative control byte c repeats the next value 1 - c times, a control byte c of
    // 0 or more copies the next c + 1 values.
    bool PackBitsRow(std::size_t row)
    {
        if (m_rowBytes % 2 != 0)
            return false;
        std::uint8_t* line = m_out.data() + row * m_rowBytes;
        const std::size_t values = m_rowBytes / 2;
        for (std::size_t filled = 0; filled < values;) {
            std::uint8_t control = 0;
            if (!Next(control))
                return false;
            const auto signedControl = static_cast<std::int8_t>(control);
            const std::size_t count =
                signedControl < 0 ? std::size_t(1 - signedControl) : std::size_t(signedControl) + 1;
            if (count > values - filled)
                return false;
            if (signedControl < 0) {
                std::uint8_t high = 0;
                std::uint8_t low = 0;
                if (!Next(high) || !Next(low))
                    return false;
                for (std::size_t i = 0; i < count; ++i) {
                    line[2 * (filled + i)] = high;
                    line[2 * (filled + i) + 1] = low;
                }
            } else {
                for (std::size_t i = 0; i < 2 * count; ++i) {
                    if (!Next(line[2 * filled + i]))
                        return false;
                }
            }
            filled += count;
        }
        return true;
    }

    std::span<const std::uint8_t> m_in;
    std::vector<std::uint8_t>& m_out;
    std::size_t m_rowBytes;
    std::size_t m_at = 0;
};

PalmRGB TableColor(const std::vector<PalmRGB>& table, unsigned index)
{
    return index < table.size() ? table[index] : PalmRGB{}; // an index the table lacks draws black
}

void ConvertRow(const BitmapSpec& spec, const std::uint8_t* row, CBitmap& bitmap, std::uint32_t y)
{
    const unsigned depth = spec.header.pixelSize;
    for (std::uint32_t x = 0; x < spec.header.width; ++x) {
        PalmRGB colour;
        switch (depth) {
        case 1:
        case 2:
        case 4: {
            const std::size_t bit = std::size_t(x) * depth;
            const unsigned shift = 8 - depth - unsigned(bit % 8);
            colour = TableColor(spec.colorTable, unsigned(row[bit / 8] >> shift) & ((1u << depth) - 1));
            break;
        }
        case 8:
            colour = TableColor(spec.colorTable, row[x]);
            break;
        case 16:
            colour = ColorFrom565(ReadPalmPixel16(row, x));
            break;
        case 24:
            colour = {row[3 * x], row[3 * x + 1], row[3 * x + 2]};
            break;
        case 32:
            colour = {row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]};
            break;
        default:
            return; // a depth nobody knows: the row's pixels stay unset
        }
        std::uint8_t* pixel = bitmap.PixelAt(x, y);
        pixel[0] = colour.red;
        pixel[1] = colour.green;
        pixel[2] = colour.blue;
    }
}

} // namespace

std::ostream& operator<<(std::ostream& out, PalmBitmapError error)
{
    switch (error) {
    case PalmBitmapError::None:
        return out << "None (0)";
    case PalmBitmapError::Version:
        return out << "Version (3)";
    case PalmBitmapError::NoMemory:
        return out << "NoMemory (5)";
    case PalmBitmapError::Malformed:
        return out << "Malformed (10)";
    }
    return out << static_cast<std::int32_t>(error);
}

bool PalmBitmapType::IsMarker() const
{
    return width == 0 && height == 0 && rowBytes == 0 && flags == 0 && pixelSize == 0xFF && version == 1;
}

PalmBitmapError ReadPalmBitmapHeader(std::span<const std::uint8_t> resource, PalmBitmapType& header)
{
    if (resource.size() < kPalmBitmapHeaderSize)
        return PalmBitmapError::Malformed;
    header = {};
    header.width = Read16(resource, 0);
    header.height = Read16(resource, 2);
    header.rowBytes = Read16(resource, 4);
    header.flags = Read16(resource, 6);
    header.pixelSize = resource[8];
    header.version = resource[9];
    if (header.version > 3)
        return PalmBitmapError::Version;
    if (header.version < 3) {
        header.nextOffset = std::uint32_t(Read16(resource, 10)) * 4;
        header.headerSize = kPalmBitmapHeaderSize;
        if (header.version == 2) {
            header.transparentIndex = resource[12];
            header.compressionType = resource[13];
        } else {
            // Earlier versions knew only the scan-line kind.
            header.compressionType = static_cast<std::uint8_t>(PalmCompression::ScanLine);
        }
        return PalmBitmapError::None;
    }
    if (resource.size() < kPalmBitmapV3HeaderSize)
        return PalmBitmapError::Malformed;
    header.compressionType = resource[13];
    header.transparentValue = Read32(resource, 16);
    header.nextOffset = Read32(resource, 20);
    header.headerSize = kPalmBitmapV3HeaderSize;
    return PalmBitmapError::None;
}

PalmBitmapError GetPalmBitmapBits(std::span<const std::uint8_t> resource, BitmapSpec& spec)
{
    spec = {};
    PalmBitmapType& header = spec.header;
    if (const PalmBitmapError error = ReadPalmBitmapHeader(resource, header); error != PalmBitmapError::None)
        return error;
    const bool hasTable = header.flags & kPalmBitmapHasColorTable;
    const bool direct = header.flags & kPalmBitmapDirectColor;
    if ((hasTable && direct) || header.width == 0 || header.height == 0)
        return PalmBitmapError::Malformed;
    if (std::uint64_t(header.width) * header.height > CBitmap::kMaxPixels)
        return PalmBitmapError::NoMemory;
    const std::size_t needed = RowBytesNeeded(header.width, header.pixelSize);
    if (header.rowBytes < needed)
        return PalmBitmapError::Malformed; // a row would be read past its end
    // Rows wider than their pixels need could ask a few compressed bytes to fill gigabytes: the rows may take no
    // more than the largest bitmap's at 32 bits a pixel.
    if (std::uint64_t(header.rowBytes) * header.height > CBitmap::kMaxPixels * 4)
        return PalmBitmapError::NoMemory;

    std::size_t at = header.headerSize;
    try {
        if (hasTable) {
            if (resource.size() - at < 2)
                return PalmBitmapError::Malformed;
            const std::size_t count = Read16(resource, at);
            at += 2;
            if ((resource.size() - at) / 4 < count)
                return PalmBitmapError::Malformed;
            spec.colorTable.reserve(count);
            for (std::size_t i = 0; i < count; ++i, at += 4) // each entry: index, red, green, blue
                spec.colorTable.push_back({resource[at + 1], resource[at + 2], resource[at + 3]});
            spec.ownColorTable = true;
        } else if (header.pixelSize <= 8) {
            const std::span<const PalmRGB> table = PalmDefaultColorTable(header.pixelSize);
            spec.colorTable.assign(table.begin(), table.end());
        }
        if (direct && header.version < 3) {
            if (resource.size() - at < kPalmDirectColorInfoSize)
                return PalmBitmapError::Malformed;
            // Bits per component (three bytes), a reserved byte, then the transparent colour: index, red, green, blue.
            spec.directTransparentColor = PalmRGB{resource[at + 5], resource[at + 6], resource[at + 7]};
            at += kPalmDirectColorInfoSize;
        }

        const std::size_t size = std::size_t(header.rowBytes) * header.height;
        if (!(header.flags & kPalmBitmapCompressed)) {
            if (resource.size() - at < size)
                return PalmBitmapError::Malformed;
            spec.bits.assign(resource.begin() + std::ptrdiff_t(at), resource.begin() + std::ptrdiff_t(at + size));
            return PalmBitmapError::None;
        }
        // The size field counts itself and the compressed data after it.
        const std::size_t fieldSize = header.version == 3 ? 4 : 2;
        if (resource.size() - at < fieldSize)
            return PalmBitmapError::Malformed;
        const std::size_t compressedSize = fieldSize == 4 ? Read32(resource, at) : Read16(resource, at);
        if (compressedSize < fieldSize || compressedSize > resource.size() - at)
            return PalmBitmapError::Malformed;
        spec.bits.assign(size, 0);
        Decompressor decompressor(
            resource.subspan(at + fieldSize, compressedSize - fieldSize), spec.bits, header.rowBytes);
        return decompressor.Run(static_cast<PalmCompression>(header.compressionType));
    } catch (const std::bad_alloc&) {
        return PalmBitmapError::NoMemory;
    }
}

std::optional<PalmRGB> HasTransparencyColor(const BitmapSpec& spec)
{
    const PalmBitmapType& header = spec.header;
    const std::span<const PalmRGB, 256> palette = PalmSystemPalette();
    if (header.version == 2) {
        if (header.pixelSize >= 16)
            return (header.flags & kPalmBitmapDirectColor) ? spec.directTransparentColor : std::nullopt;
        return palette[header.transparentIndex];
    }
    if (header.version == 3) {
        if (header.pixelSize > 8)
            return ColorFrom565(static_cast<std::uint16_t>(header.transparentValue));
        if (header.transparentValue < palette.size())
            return palette[header.transparentValue];
    }
    return std::nullopt;
}

PalmBitmapError CreateBitmapFromPalm(std::span<const std::uint8_t> resource, std::unique_ptr<CBitmap>& bitmap)
{
    bitmap.reset();
    BitmapSpec spec;
    if (const PalmBitmapError error = GetPalmBitmapBits(resource, spec); error != PalmBitmapError::None)
        return error;
    std::unique_ptr<CBitmap> result = CBitmap::Create(spec.header.width, spec.header.height);
    if (!result)
        return PalmBitmapError::NoMemory;
    const std::optional<PalmRGB> transparent = HasTransparencyColor(spec);
    result->SetTransparentColor(transparent);
    for (std::uint32_t y = 0; y < spec.header.height; ++y) {
        ConvertRow(spec, spec.bits.data() + std::size_t(y) * spec.header.rowBytes, *result, y);
        for (std::uint32_t x = 0; x < spec.header.width; ++x) {
            std::uint8_t* pixel = result->PixelAt(x, y);
            const bool clear = transparent && *transparent == PalmRGB{pixel[0], pixel[1], pixel[2]};
            pixel[3] = clear ? 0 : 0xFF;
        }
    }
    bitmap = std::move(result);
    return PalmBitmapError::None;
}
