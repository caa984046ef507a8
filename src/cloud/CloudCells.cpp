#include "cloud/CloudCells.h"

#include "model/BlowfishWrapper.h"
#include "model/NSDataAdditions.h"
#include "model/TessarExtendedString.h"

#include <QByteArray>

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

// Beyond this a double no longer converts to a 64-bit integer without overflow.
constexpr double kCellsTimeStampLimit = 9.2e18;

bool cellsAllAscii(const QByteArray& bytes)
{
    for (const char byte : bytes) {
        if (static_cast<unsigned char>(byte) > 0x7F)
            return false;
    }
    return true;
}

// A number read straight from the cell's bytes, without making its text: only when every byte is ASCII (then
// QByteArray::trimmed drops exactly what QString::trimmed would) and the number takes up all of what is left. Anything
// else, a leading "+" or an out-of-range value too, is none here and left to Qt's reading of the text, which then
// decides as it always did; where both read a number they read the same one (both round correctly).
template <typename Number> std::optional<Number> cellsAsciiNumber(const QByteArray& bytes)
{
    if (!cellsAllAscii(bytes))
        return std::nullopt;
    const QByteArray text = bytes.trimmed();
    const char* end = text.constData() + text.size();
    Number value{};
    const auto [stop, status] = std::from_chars(text.constData(), end, value);
    if (status != std::errc() || stop != end || text.isEmpty())
        return std::nullopt;
    return value;
}

} // namespace

QString CloudCells::plain(const QString& text)
{
    return NSDataAdditions::base64Encoding(text.toUtf8());
}

QString CloudCells::enciphered(const QString& text, const QString& masterPassword)
{
    return enciphered(text, BlowfishWrapper(masterPassword));
}

QString CloudCells::enciphered(const QString& text, const BlowfishWrapper& key)
{
    return NSDataAdditions::base64Encoding(key.encryptString(text));
}

QString CloudCells::number(long long value)
{
    return plain(QString::number(value));
}

QString CloudCells::timeStamp(double seconds)
{
    if (!std::isfinite(seconds) || std::fabs(seconds) >= kCellsTimeStampLimit)
        return number(0);
    return number(static_cast<long long>(std::trunc(seconds)));
}

QString CloudCells::flag(bool value)
{
    return plain(value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString CloudCells::readPlain(const QString& cell)
{
    return TessarExtendedString::utf8Text(NSDataAdditions::dataWithBase64EncodedString(cell));
}

QString CloudCells::readEnciphered(const QString& cell, const QString& masterPassword)
{
    return readEnciphered(cell, BlowfishWrapper(masterPassword));
}

QString CloudCells::readEnciphered(const QString& cell, const BlowfishWrapper& key)
{
    return key.decryptString(NSDataAdditions::dataWithBase64EncodedString(cell));
}

long long CloudCells::readNumber(const QString& cell)
{
    return readWholeNumber(cell).value_or(0);
}

std::optional<long long> CloudCells::readWholeNumber(const QString& cell)
{
    const QByteArray bytes = NSDataAdditions::dataWithBase64EncodedString(cell);
    if (const std::optional<long long> value = cellsAsciiNumber<long long>(bytes))
        return value;
    return wholeNumberOf(QString::fromUtf8(bytes));
}

std::optional<long long> CloudCells::wholeNumberOf(const QString& text)
{
    bool ok = false;
    const long long value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<long long>(value) : std::nullopt;
}

double CloudCells::readTimeStamp(const QString& cell)
{
    const QByteArray bytes = NSDataAdditions::dataWithBase64EncodedString(cell);
    std::optional<double> value = cellsAsciiNumber<double>(bytes);
    if (!value) {
        bool ok = false;
        const double read = QString::fromUtf8(bytes).trimmed().toDouble(&ok);
        if (ok)
            value = read;
    }
    return value && std::isfinite(*value) ? *value : 0;
}

bool CloudCells::readFlag(const QString& cell)
{
    const QByteArray bytes = NSDataAdditions::dataWithBase64EncodedString(cell);
    if (cellsAllAscii(bytes))
        return bytes.trimmed() == "1";
    return QString::fromUtf8(bytes).trimmed() == QLatin1String("1");
}
