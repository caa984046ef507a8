#include "model/ObjectTexts.h"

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
    if (found == dictionary.constEnd())
        return QString();
    QString text = found->toString();
    // A present value keeps being a text even when it is empty.
    return text.isNull() ? QStringLiteral("") : text;
}

std::optional<qint64> numberOrNone(const QVariantMap& dictionary, const QString& key)
{
    const auto found = dictionary.constFind(key);
    if (found == dictionary.constEnd())
        return std::nullopt;
    return found->toLongLong();
}

double systemTimestamp()
{
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

} // namespace ObjectTexts
