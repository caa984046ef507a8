#pragma once

// Builds handheld bitmap resources (big-endian) from a description, independently of the decoder: one family member
// per builder, and families of members chained by their next offsets. Flags for a colour table, direct colour and
// compression are set from what the description holds; `extraFlags` adds contradictory ones on purpose.

#include "support/ResourceFileBuilder.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct PalmBitmapBuilder {
    using RGB = std::array<std::uint8_t, 3>;

    std::uint16_t width = 1;
    std::uint16_t height = 1;
    std::uint16_t rowBytes = 2;
    std::uint8_t pixelSize = 8;
    std::uint8_t version = 2;
    std::uint16_t extraFlags = 0;
    std::uint8_t transparentIndex = 0; // version 2
    std::uint8_t compression = 255; // versions 2 and 3
    std::uint32_t transparentValue = 0; // version 3
    std::optional<std::vector<RGB>> colorTable;
    std::optional<RGB> directTransparent; // versions 0-2: direct colour with this transparent colour
    bool compressed = false; // `data` is then the compressed data, written after its size field
    std::vector<std::uint8_t> data;
    std::uint32_t nextOffset = 0; // in bytes (versions 0-2 store it in 4-byte units)

    std::size_t headerSize() const { return version == 3 ? 24 : 16; }

    std::string build() const
    {
        std::string bytes(headerSize(), '\0');
        std::uint16_t flags = extraFlags;
        if (colorTable)
            flags |= 0x4000;
        if (directTransparent)
            flags |= 0x0400;
        if (compressed)
            flags |= 0x8000;
        putBE(bytes, 0, width, 2);
        putBE(bytes, 2, height, 2);
        putBE(bytes, 4, rowBytes, 2);
        putBE(bytes, 6, flags, 2);
        bytes[8] = char(pixelSize);
        bytes[9] = char(version);
        if (version == 3) {
            bytes[10] = char(24);
            bytes[13] = char(compression);
            putBE(bytes, 16, transparentValue, 4);
            putBE(bytes, 20, nextOffset, 4);
        } else {
            putBE(bytes, 10, nextOffset / 4, 2);
            if (version == 2) {
                bytes[12] = char(transparentIndex);
                bytes[13] = char(compression);
            }
        }
        if (colorTable) {
            std::string table(2 + 4 * colorTable->size(), '\0');
            putBE(table, 0, std::uint32_t(colorTable->size()), 2);
            for (std::size_t i = 0; i < colorTable->size(); ++i) {
                table[2 + 4 * i] = char(i);
                for (std::size_t c = 0; c < 3; ++c)
                    table[2 + 4 * i + 1 + c] = char((*colorTable)[i][c]);
            }
            bytes += table;
        }
        if (directTransparent)
            bytes += std::string{5, 6, 5, 0, 0, char((*directTransparent)[0]), char((*directTransparent)[1]),
                char((*directTransparent)[2])};
        if (compressed) {
            const std::size_t field = version == 3 ? 4 : 2;
            std::string size(field, '\0');
            putBE(size, 0, std::uint32_t(field + data.size()), int(field));
            bytes += size;
        }
        bytes.append(data.begin(), data.end());
        return bytes;
    }

    // A member of width x height at 8 bits with its pixels given row by row.
    static PalmBitmapBuilder eightBit(std::uint16_t w, std::uint16_t h, std::vector<std::uint8_t> pixels)
    {
        PalmBitmapBuilder b;
        b.width = w;
        b.height = h;
        b.rowBytes = w;
        b.pixelSize = 8;
        b.data = std::move(pixels);
        return b;
    }
};

// The marker between a family's low- and high-density members.
inline std::string palmBitmapMarker()
{
    std::string marker(16, '\0');
    marker[8] = char(0xFF);
    marker[9] = 1;
    return marker;
}

// Chains members (and markers, given as ready bytes) into one family: each member's next offset is set to reach the
// element after it, padded to four bytes; the last member has none.
struct PalmBitmapFamilyBuilder {
    std::vector<std::variant<PalmBitmapBuilder, std::string>> elements;

    std::string build() const
    {
        std::string bytes;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            if (const auto* marker = std::get_if<std::string>(&elements[i])) {
                bytes += *marker;
                continue;
            }
            PalmBitmapBuilder member = std::get<PalmBitmapBuilder>(elements[i]);
            std::string own = member.build();
            own.resize((own.size() + 3) / 4 * 4, '\0');
            member.nextOffset = i + 1 < elements.size() ? std::uint32_t(own.size()) : 0;
            std::string chained = member.build();
            chained.resize(own.size(), '\0');
            bytes += chained;
        }
        return bytes;
    }
};

// A resource file holding the given "Tbmp" resources, ids 1000 up, for CIconResourceList::ReadPRC.
inline std::string iconFileWith(const std::vector<std::string>& resources)
{
    PrcBuilder file;
    for (std::size_t i = 0; i < resources.size(); ++i)
        file.resources.push_back({"Tbmp", std::uint16_t(1000 + i), resources[i]});
    return file.build();
}

// Reads the icons of a file image into `list` through a temporary file.
template <typename List> void readIcons(List& list, const std::string& fileImage)
{
    std::FILE* stream = std::tmpfile();
    if (!stream)
        return;
    std::fwrite(fileImage.data(), 1, fileImage.size(), stream);
    std::rewind(stream);
    list.ReadPRC(stream);
    std::fclose(stream);
}
