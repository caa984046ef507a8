#include "model/ObjectTexts.h"

#include <QDate>
#include <QRegularExpression>

#include <QDateTime>

namespace ObjectTexts {

QString trimmedOfSpacesAndTabs(const QString& text)
{
    if (text.isNull())
        return text;
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString textOrNull(const QVariantMap& dictionary, const QString& key)
{
    const auto found = dictionary.constFind(key);
    return textOrNull(found == dictionary.constEnd() ? std::nullopt : std::optional<QVariant>(*found));
}

QString textOrNull(const std::optional<QVariant>& value)
{
    if (!value)
        return QString();
    QString text = value->toString();
    // A present value keeps being a text even when it is empty.
    return text.isNull() ? QStringLiteral("") : text;
}

std::optional<qint64> numberOrNone(const QVariantMap& dictionary, const QString& key)
{
    const auto found = dictionary.constFind(key);
    return numberOrNone(found == dictionary.constEnd() ? std::nullopt : std::optional<QVariant>(*found));
}

std::optional<qint64> numberOrNone(const std::optional<QVariant>& value)
{
    if (!value)
        return std::nullopt;
    return value->toLongLong();
}

double systemTimestamp()
{
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

QString isoDateFromLongDate(const QString& value)
{
    static const QRegularExpression pattern(QStringLiteral("^([A-Za-z]+) (\\d{1,2}), (\\d{4})$"));
    static const QStringList months = {QStringLiteral("january"), QStringLiteral("february"), QStringLiteral("march"),
        QStringLiteral("april"), QStringLiteral("may"), QStringLiteral("june"), QStringLiteral("july"),
        QStringLiteral("august"), QStringLiteral("september"), QStringLiteral("october"), QStringLiteral("november"),
        QStringLiteral("december")};
    const QRegularExpressionMatch match = pattern.match(value);
    if (!match.hasMatch())
        return value;
    const int month = static_cast<int>(months.indexOf(match.captured(1).toLower())) + 1;
    const QDate date(match.captured(3).toInt(), month, match.captured(2).toInt());
    if (month == 0 || !date.isValid())
        return value;
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00 +0000");
}

} // namespace ObjectTexts
