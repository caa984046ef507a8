#include "model/NSDataAdditions.h"

#include <array>

namespace NSDataAdditions {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kSkip = -1;
constexpr int kEnd = -2;

constexpr std::array<int, 128> makeDecodeTable()
{
    std::array<int, 128> table{};
    for (int& value : table)
        value = kSkip;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    table['='] = kEnd;
    return table;
}

constexpr std::array<int, 128> kDecodeTable = makeDecodeTable();

} // namespace

QByteArray dataWithBase64EncodedString(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() > 0x7F)
            return {};
    }
    // Written through a pointer into room for every byte the text could give, then cut to what it gave: appended
    // byte by byte, each append would check for room again (the cells of a large download are millions of bytes).
    QByteArray data(text.size() / 4 * 3 + 2, Qt::Uninitialized);
    char* out = data.data();
    const char* const start = out;
    const auto taken = [&data, &out, start] {
        data.truncate(out - start);
        return data;
    };

    unsigned values[4] = {};
    int pending = 0;
    for (QChar c : text) {
        const int value = kDecodeTable[c.unicode()];
        if (value == kSkip)
            continue;
        if (value == kEnd) {
            if (pending >= 2)
                *out++ = static_cast<char>((values[0] << 2) | (values[1] >> 4));
            if (pending == 3)
                *out++ = static_cast<char>(((values[1] & 0x0F) << 4) | (values[2] >> 2));
            return taken();
        }
        values[pending++] = static_cast<unsigned>(value);
        if (pending == 4) {
            *out++ = static_cast<char>((values[0] << 2) | (values[1] >> 4));
            *out++ = static_cast<char>(((values[1] & 0x0F) << 4) | (values[2] >> 2));
            *out++ = static_cast<char>(((values[2] & 0x03) << 6) | values[3]);
            pending = 0;
        }
    }
    return taken();
}

QByteArray initWithBase64EncodedString(const QString& text)
{
    return dataWithBase64EncodedString(text);
}

QString base64Encoding(const QByteArray& data)
{
    return base64EncodingWithLineLength(data, 0);
}

QString base64EncodingWithLineLength(const QByteArray& data, unsigned lineLength)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype size = data.size();
    QString text;
    text.reserve((size + 2) / 3 * 4);

    unsigned written = 0;
    for (qsizetype i = 0; i < size; i += 3) {
        const qsizetype left = size - i;
        const unsigned b0 = bytes[i];
        const unsigned b1 = left > 1 ? bytes[i + 1] : 0;
        const unsigned b2 = left > 2 ? bytes[i + 2] : 0;
        text.append(QLatin1Char(kAlphabet[b0 >> 2]));
        text.append(QLatin1Char(kAlphabet[((b0 & 0x03) << 4) | (b1 >> 4)]));
        text.append(left > 1 ? QLatin1Char(kAlphabet[((b1 & 0x0F) << 2) | (b2 >> 6)]) : QLatin1Char('='));
        text.append(left > 2 ? QLatin1Char(kAlphabet[b2 & 0x3F]) : QLatin1Char('='));
        written += 4;
        if (lineLength != 0 && written >= lineLength) {
            text.append(QLatin1Char('\n'));
            written = 0;
        }
    }
    return text;
}

QString hexaDecimalRepresentation(const QByteArray& data)
{
    return QString::fromLatin1(data.toHex());
}

} // namespace NSDataAdditions
