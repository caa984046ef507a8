#include "model/ArchiveNameChecks.h"

#include <cmath>

namespace {

bool archiveNamesAllDecimal(const QString& text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

namespace ArchiveNameChecks {

bool isAttachmentID(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return false;
    const QString text = value.toString();
    if (text.isEmpty() || text.size() > 8)
        return false;
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

bool isIconName(const QString& name)
{
    return !name.isEmpty() && name.size() <= 9 && archiveNamesAllDecimal(name);
}

std::optional<qint64> integerValue(const QVariant& value, qint64 minimum, qint64 maximum)
{
    qint64 number = 0;
    switch (value.typeId()) {
    case QMetaType::Double: {
        const double given = value.toDouble();
        // Beyond 2^53 a double no longer tells neighbouring integers apart.
        if (!std::isfinite(given) || std::trunc(given) != given || std::abs(given) > 9007199254740992.0)
            return std::nullopt;
        number = qint64(given);
        break;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
        number = value.toLongLong();
        break;
    case QMetaType::QString: {
        const QString text = value.toString();
        const qsizetype start = text.startsWith(u'-') ? 1 : 0;
        if (text.size() == start || text.size() > 19 || !archiveNamesAllDecimal(text.mid(start)))
            return std::nullopt;
        bool ok = false;
        number = text.toLongLong(&ok, 10);
        if (!ok)
            return std::nullopt;
        break;
    }
    default:
        return std::nullopt;
    }
    if (number < minimum || number > maximum)
        return std::nullopt;
    return number;
}

std::optional<quint32> decimalEntryNumber(const QString& name)
{
    if (name.isEmpty() || name.size() > 10 || !archiveNamesAllDecimal(name))
        return std::nullopt;
    bool ok = false;
    const qulonglong number = name.toULongLong(&ok, 10);
    if (!ok || number > 0xFFFFFFFFull)
        return std::nullopt;
    return quint32(number);
}

} // namespace ArchiveNameChecks
