#include "support/DatabaseImageBuilder.h"

#include "portable/Blowfish.h"
#include "portable/DatabaseCheckText.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>

namespace dbimage {

namespace {

class Writer {
public:
    Writer(Bytes& out, ByteOrder order)
        : m_out(out)
        , m_order(order)
    {
    }

    void u8(std::uint8_t value) { m_out.push_back(value); }

    void u16(std::uint16_t value) { integer(value, 2); }
    void u32(std::uint32_t value) { integer(value, 4); }
    void f64(double value) { integer(std::bit_cast<std::uint64_t>(value), 8); }

    template <std::size_t N> void raw(const std::array<std::uint8_t, N>& bytes)
    {
        m_out.insert(m_out.end(), bytes.begin(), bytes.end());
    }

    void zeros(std::size_t count) { m_out.insert(m_out.end(), count, 0); }

    // A 16-bit value in the host's order whatever the file's (the fields a file never swaps).
    void hostU16(std::uint16_t value) { Writer(m_out, HostOrder()).u16(value); }

private:
    void integer(std::uint64_t value, int size)
    {
        for (int i = 0; i < size; ++i) {
            const int shift = m_order == ByteOrder::Little ? 8 * i : 8 * (size - 1 - i);
            m_out.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    }

    Bytes& m_out;
    ByteOrder m_order;
};

std::vector<std::string> padded(std::vector<std::string> strings, std::size_t count = kDBEmptyBodyStringCount)
{
    if (strings.size() < count)
        strings.resize(count);
    return strings;
}

// Where the fields of an older item header lie. Offsets 0 to 11 are the same in every version.
struct OlderLayout {
    std::size_t reserved;
    std::size_t itemUID; // types and categories
    std::size_t typeIconNumber; // the type's field mask follows
    std::size_t recordTypeUID;
    std::size_t recordCategoryUID;
    std::size_t recordIconNumber; // the record's field mask follows
};

OlderLayout olderLayout(std::uint8_t version)
{
    if (version == 6)
        return {12, 14, 22, 14, 22, 30};
    if (version == 9)
        return {30, 32, 40, 32, 40, 48};
    return {12, 14, 22, 22, 30, 38}; // 7 and 8
}

// Writes integers at given offsets of an older header that starts out filled with kUnusedHeaderByte.
class OlderHeader {
public:
    OlderHeader(std::size_t size, ByteOrder order)
        : m_bytes(size, kUnusedHeaderByte)
        , m_order(order)
    {
    }

    void put(std::size_t offset, std::uint64_t value, int size)
    {
        for (int i = 0; i < size; ++i) {
            const int shift = m_order == ByteOrder::Little ? 8 * i : 8 * (size - 1 - i);
            m_bytes.at(offset + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(value >> shift);
        }
    }

    void uid(std::size_t offset, const UIDBytes& uid)
    {
        std::copy(uid.begin(), uid.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    }

    const Bytes& bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
    ByteOrder m_order;
};

Bytes olderHeader(const Item& item, ByteOrder order, std::uint8_t version, std::uint16_t bodyLength)
{
    const OlderLayout layout = olderLayout(version);
    OlderHeader h(HeaderSize(version), order);
    h.put(0, item.recordNumber, 4);
    h.put(4, item.kind, 1);
    h.put(5, item.attributes, 1);
    h.put(6, bodyLength, 2);
    h.put(8, item.palmUID, 4);
    h.put(layout.reserved, item.reserved, 2);
    if (item.kind == kDBKindType || item.kind == kDBKindCategory)
        h.uid(layout.itemUID, item.uid);
    if (item.kind == kDBKindType) {
        h.put(layout.typeIconNumber, item.iconNumber, 2);
        h.put(layout.typeIconNumber + 2, item.fieldMask, 2);
    } else if (item.kind != kDBKindCategory) {
        h.uid(layout.recordTypeUID, item.typeUID);
        h.uid(layout.recordCategoryUID, item.categoryUID);
        h.put(layout.recordIconNumber, item.iconNumber, 2);
        h.put(layout.recordIconNumber + 2, item.fieldMask, 2);
    }
    return h.bytes();
}

BLOWFISH_CTX keyFor(const std::string& password)
{
    BLOWFISH_CTX ctx{};
    Blowfish_Init(&ctx, reinterpret_cast<const std::uint8_t*>(password.data()), password.size());
    return ctx;
}

} // namespace

ByteOrder HostOrder()
{
    return std::endian::native == std::endian::little ? ByteOrder::Little : ByteOrder::Big;
}

ByteOrder OppositeOrder()
{
    return HostOrder() == ByteOrder::Little ? ByteOrder::Big : ByteOrder::Little;
}

std::size_t HeaderSize(std::uint8_t version)
{
    switch (version) {
    case 6:
        return 34;
    case 7:
    case 8:
        return 44;
    case 9:
        return 54;
    default:
        return kDBItemHeaderSize;
    }
}

std::size_t Item::BodySize() const
{
    std::size_t size = tail.size();
    for (const std::string& s : strings)
        size += s.size() + 1;
    return size;
}

Item Record(std::uint32_t recordNumber, std::vector<std::string> fields)
{
    Item item;
    item.recordNumber = recordNumber;
    item.kind = kDBKindRecord;
    item.strings = padded(std::move(fields));
    return item;
}

Item Type(const std::string& name, std::vector<std::string> labels)
{
    Item item;
    item.kind = kDBKindType;
    labels.insert(labels.begin(), name);
    item.strings = padded(std::move(labels));
    return item;
}

Item Category(const std::string& name)
{
    Item item;
    item.kind = kDBKindCategory;
    item.strings = padded({name});
    return item;
}

Item Version6Record(std::uint32_t recordNumber, std::vector<std::string> fields, std::vector<std::string> labels)
{
    Item item;
    item.recordNumber = recordNumber;
    item.kind = kDBKindRecord;
    item.strings = padded(std::move(fields), 11);
    item.strings.insert(item.strings.end(), labels.begin(), labels.end());
    return item;
}

std::array<std::uint8_t, kDBCheckValueSize> CheckValueFor(const std::string& password)
{
    std::array<std::uint8_t, kDBCheckValueSize> value{};
    const DatabaseCheckTextBytes text = DatabaseCheckText();
    std::copy(text.begin(), text.end(), value.begin());
    BLOWFISH_CTX ctx = keyFor(password);
    Blowfish(&ctx, value.data(), kDBCheckValueSize, 1);
    Blowfish_Clear(&ctx);
    return value;
}

void CipherBody(std::uint8_t* body, std::size_t length, const std::string& password, bool encipher)
{
    BLOWFISH_CTX ctx = keyFor(password);
    // Pieces of whole blocks, as one call covers at most a 16-bit length.
    for (std::size_t done = 0; done < length; done += kBlowfishPieceSize) {
        const std::size_t piece = std::min<std::size_t>(length - done, kBlowfishPieceSize);
        Blowfish(&ctx, body + done, static_cast<std::uint16_t>(piece), encipher ? 1 : 0);
    }
    Blowfish_Clear(&ctx);
}

Bytes BuildItem(const Item& item, ByteOrder order, std::uint8_t version)
{
    Bytes out;
    const std::uint16_t bodyLength =
        item.bodyLengthOverride ? *item.bodyLengthOverride : static_cast<std::uint16_t>(item.BodySize());
    if (HeaderSize(version) != kDBItemHeaderSize) {
        out = olderHeader(item, order, version, bodyLength);
        for (const std::string& s : item.strings) {
            out.insert(out.end(), s.begin(), s.end());
            out.push_back(0);
        }
        out.insert(out.end(), item.tail.begin(), item.tail.end());
        return out;
    }
    Writer w(out, order);
    const bool localOnly = item.kind == kDBKindLocalOnlyRecord;
    w.u32(item.recordNumber);
    w.u8(item.kind);
    w.u8(item.attributes);
    w.u16(bodyLength);
    w.u32(item.palmUID);
    w.f64(item.timestamp);
    w.u16(item.cloudSync);
    w.u16(item.reserveFirst);
    w.u16(item.reserveSecond);
    w.u32(item.reserveThird);
    // A local-only record's later fields were always written unswapped.
    localOnly ? w.hostU16(item.reserved) : w.u16(item.reserved);
    w.raw(item.uid);
    if (item.kind == kDBKindRecord || localOnly) {
        w.raw(item.typeUID);
        w.raw(item.categoryUID);
        if (localOnly) {
            w.hostU16(item.iconNumber);
            w.hostU16(item.fieldMask);
            w.hostU16(item.viewCounter);
        } else {
            w.u16(item.iconNumber);
            w.u16(item.fieldMask);
            w.u16(item.viewCounter);
        }
    } else if (item.kind == kDBKindType) {
        w.u16(item.iconNumber);
        w.u16(item.fieldMask);
        w.zeros(18);
    } else {
        w.zeros(22);
    }
    for (const std::string& s : item.strings) {
        out.insert(out.end(), s.begin(), s.end());
        out.push_back(0);
    }
    w.raw(item.tail);
    return out;
}

Bytes Build(const Image& image)
{
    Bytes out;
    Writer w(out, image.order);
    w.u16(image.marker);
    w.u8(image.version);
    w.u8(image.reserved1);
    w.u16(image.reserved2);
    w.u32(image.reserved3);
    w.u32(image.creationTime);
    std::array<std::uint8_t, kDBIconFileNameSize> name{};
    std::memcpy(name.data(), image.iconFileName.data(), std::min(image.iconFileName.size(), name.size()));
    w.raw(name);
    w.raw(image.password.empty() ? image.checkValue : CheckValueFor(image.password));
    const std::size_t headerSize = HeaderSize(image.version);
    for (const Item& item : image.items) {
        Bytes bytes = BuildItem(item, image.order, image.version);
        if (!image.password.empty() && bytes.size() > headerSize)
            CipherBody(bytes.data() + headerSize, bytes.size() - headerSize, image.password, true);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

Bytes ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    Bytes bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

bool WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace dbimage
