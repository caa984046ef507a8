#include "exchange/ExportAppenders.h"

#include "exchange/FieldWriters.h"
#include "exchange/QRFFormat.h"

namespace ExportAppenders {

void writeString(QByteArray& data, const QString& text)
{
    data.append(text.toUtf8());
}

void writeBool(QByteArray& data, bool flag)
{
    data.append(flag ? kTrueString : kFalseString);
}

void writeComma(QByteArray& data)
{
    data.append(kComma);
}

void writeHexData(QByteArray& data, const QByteArray& bytes)
{
    const qsizetype start = data.size();
    data.resize(start + 2 * bytes.size());
    EncodeHexDigits(data.data() + start, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
        static_cast<std::size_t>(bytes.size()));
}

void appendHexData(QString& text, const QByteArray& bytes)
{
    QByteArray digits;
    writeHexData(digits, bytes);
    text.append(QString::fromLatin1(digits));
}

} // namespace ExportAppenders
