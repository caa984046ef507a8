#include "model/CountedText.h"

namespace CountedText {

QString noun(qint64 count, const QString& one, const QString& many)
{
    return count == 1 ? one : many;
}

QString counted(qint64 count, const QString& one, const QString& many)
{
    return QString::number(count) + QLatin1Char(' ') + noun(count, one, many);
}

QString counted(const QString& count, const QString& one, const QString& many)
{
    bool isNumber = false;
    const qint64 value = count.trimmed().toLongLong(&isNumber);
    return count + QLatin1Char(' ') + (isNumber ? noun(value, one, many) : many);
}

} // namespace CountedText
