#include "portable/TextTranslation.h"

#include "portable/MacRoman.h"

#include <iconv.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr const char* kNativeUTF16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

const char* iconvName(std::int32_t set)
{
    switch (set) {
    case kCharSetShiftJIS:
        return "SHIFT_JIS";
    case kCharSetGB2312:
        return "GB2312";
    case kCharSetUTF8:
        return "UTF-8";
    default:
        return "CP1252";
    }
}

class Converter {
public:
    Converter(const char* to, const char* from)
        : m_cd(iconv_open(to, from))
    {
    }
    ~Converter()
    {
        if (ok())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts all of the input into `out`, which must be large enough; false on any invalid or partial input.
    bool convert(const char* in, std::size_t inSize, char* out, std::size_t outSize, std::size_t& written)
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        auto* inPtr = const_cast<char*>(in);
        char* outPtr = out;
        std::size_t outLeft = outSize;
        const bool done = iconv(m_cd, &inPtr, &inSize, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
        written = outSize - outLeft;
        return done && inSize == 0;
    }

private:
    iconv_t m_cd;
};

std::optional<std::u16string> decodeSource(std::int32_t set, const char* source, std::int32_t length)
{
    const std::size_t bound = length < 0 ? SIZE_MAX : std::size_t(length);
    if (set == kCharSetUTF16) {
        std::u16string text;
        for (std::size_t pos = 0; pos + 2 <= bound; pos += 2) {
            char16_t unit;
            std::memcpy(&unit, source + pos, sizeof unit);
            if (!unit)
                break;
            text.push_back(unit);
        }
        return text;
    }
    const std::string_view bytes(source, strnlen(source, bound));
    if (set == kCharSetMacRoman)
        return MacRoman::decode(bytes);

    // Every source byte gives at most one UTF-16 unit.
    std::u16string text(bytes.size(), u'\0');
    Converter converter(kNativeUTF16, iconvName(set));
    std::size_t written = 0;
    if (!converter.ok()
        || !converter.convert(
            bytes.data(), bytes.size(), reinterpret_cast<char*>(text.data()), text.size() * sizeof(char16_t), written))
        return std::nullopt;
    text.resize(written / sizeof(char16_t));
    return text;
}

// Writes the text character by character, '?' for a character the target lacks, stopping before a character that
// would not fit in `room` bytes. Returns the bytes written.
std::size_t encodeTarget(std::int32_t set, std::u16string_view text, char* out, std::size_t room)
{
    std::optional<Converter> converter;
    if (set != kCharSetUTF16 && set != kCharSetMacRoman)
        converter.emplace(iconvName(set), kNativeUTF16);

    std::size_t used = 0;
    for (std::size_t i = 0; i < text.size();) {
        const bool pair = i + 1 < text.size() && (text[i] & 0xFC00) == 0xD800 && (text[i + 1] & 0xFC00) == 0xDC00;
        const std::u16string_view ch = text.substr(i, pair ? 2 : 1);
        i += ch.size();

        char bytes[16];
        std::size_t size = 0;
        if (set == kCharSetUTF16) {
            size = ch.size() * sizeof(char16_t);
            std::memcpy(bytes, ch.data(), size);
        } else if (set == kCharSetMacRoman) {
            const auto byte = ch.size() == 1 ? MacRoman::encode(ch) : std::nullopt;
            bytes[0] = byte ? (*byte)[0] : '?';
            size = 1;
        } else if (!converter->ok()
            || !converter->convert(
                reinterpret_cast<const char*>(ch.data()), ch.size() * sizeof(char16_t), bytes, sizeof bytes, size)) {
            bytes[0] = '?';
            size = 1;
        }
        if (size > room - used)
            break;
        std::memcpy(out + used, bytes, size);
        used += size;
    }
    return used;
}

} // namespace

void TranslateText(char*, std::uint16_t, std::int16_t) { }

std::int32_t CP_TranslateText(std::int32_t sourceSet, const char* source, std::int32_t length, std::int32_t targetSet,
    char* buffer, std::int32_t bufferSize)
{
    if (!buffer || bufferSize <= 0)
        return 0;
    const std::size_t terminator = targetSet == kCharSetUTF16 ? sizeof(char16_t) : 1;
    if (std::size_t(bufferSize) < terminator) {
        buffer[0] = '\0';
        return 0;
    }
    const auto text = source ? decodeSource(sourceSet, source, length) : std::nullopt;
    const std::size_t used = text ? encodeTarget(targetSet, *text, buffer, std::size_t(bufferSize) - terminator) : 0;
    std::memset(buffer + used, 0, terminator);
    return static_cast<std::int32_t>(targetSet == kCharSetUTF16 ? used / sizeof(char16_t) : used);
}
