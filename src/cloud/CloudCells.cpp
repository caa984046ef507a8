#include "cloud/CloudCells.h"

#include "model/BlowfishWrapper.h"
#include "model/NSDataAdditions.h"

#include <cmath>

namespace {

// Beyond this a double no longer converts to a 64-bit integer without overflow.
constexpr double kCellsTimeStampLimit = 9.2e18;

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
    return QString::fromUtf8(NSDataAdditions::dataWithBase64EncodedString(cell));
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
    return readPlain(cell).trimmed().toLongLong();
}

double CloudCells::readTimeStamp(const QString& cell)
{
    bool ok = false;
    const double value = readPlain(cell).trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

bool CloudCells::readFlag(const QString& cell)
{
    return readPlain(cell).trimmed() == QLatin1String("1");
}
