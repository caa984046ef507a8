#pragma once

// Builds handheld resource database images (big-endian throughout), independently of the reader. Offsets are laid
// out as a well-formed file has them; the fields can then be overridden, or the finished bytes patched, to make a
// malformed one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline void putBE(std::string& bytes, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] = char(value >> (8 * (size - 1 - i)));
}

inline std::uint32_t fourCC(const std::string& code)
{
    return std::uint32_t(std::uint8_t(code[0])) << 24 | std::uint32_t(std::uint8_t(code[1])) << 16
        | std::uint32_t(std::uint8_t(code[2])) << 8 | std::uint32_t(std::uint8_t(code[3]));
}

struct PrcBuilder {
    struct Resource {
        std::string type;
        std::uint16_t id;
        std::string data;
    };

    std::string name = "Icons";
    std::uint16_t attributes = 0x0001;
    std::uint32_t type = fourCC("bmps");
    std::uint32_t creator = fourCC("TDad");
    std::uint32_t nextList = 0;
    std::string appInfo; // placed at the first data offset when not empty
    bool gap = true;
    std::vector<Resource> resources;

    static constexpr std::size_t kHeader = 78;
    static constexpr std::size_t kEntry = 10;

    std::size_t firstDataOffset() const { return kHeader + kEntry * resources.size() + 2; }

    std::string build() const
    {
        std::string bytes(kHeader, '\0');
        std::copy(name.begin(), name.end(), bytes.begin());
        putBE(bytes, 32, attributes, 2);
        putBE(bytes, 34, 3, 2); // version
        putBE(bytes, 36, 0xC0000001, 4); // creation date
        putBE(bytes, 52, appInfo.empty() ? 0 : std::uint32_t(firstDataOffset()), 4);
        putBE(bytes, 60, type, 4);
        putBE(bytes, 64, creator, 4);
        putBE(bytes, 72, nextList, 4);
        putBE(bytes, 76, std::uint32_t(resources.size()), 2);
        std::size_t offset = firstDataOffset() - (gap ? 0 : 2) + appInfo.size();
        for (const Resource& r : resources) {
            std::string entry(kEntry, '\0');
            putBE(entry, 0, fourCC(r.type), 4);
            putBE(entry, 4, r.id, 2);
            putBE(entry, 6, std::uint32_t(offset), 4);
            bytes += entry;
            offset += r.data.size();
        }
        if (gap)
            bytes += std::string(2, '\0');
        bytes += appInfo;
        for (const Resource& r : resources)
            bytes += r.data;
        return bytes;
    }

    static std::size_t entryOffsetAt(std::size_t index) { return kHeader + kEntry * index + 6; }
};
