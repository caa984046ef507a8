#include "support/DatabaseImageBuilder.h"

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

std::vector<std::string> padded(std::vector<std::string> strings)
{
    if (strings.size() < kDBEmptyBodyStringCount)
        strings.resize(kDBEmptyBodyStringCount);
    return strings;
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

Bytes BuildItem(const Item& item, ByteOrder order)
{
    Bytes out;
    Writer w(out, order);
    const bool localOnly = item.kind == kDBKindLocalOnlyRecord;
    w.u32(item.recordNumber);
    w.u8(item.kind);
    w.u8(item.attributes);
    w.u16(item.bodyLengthOverride ? *item.bodyLengthOverride : static_cast<std::uint16_t>(item.BodySize()));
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
    w.raw(image.checkValue);
    for (const Item& item : image.items) {
        const Bytes bytes = BuildItem(item, image.order);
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
