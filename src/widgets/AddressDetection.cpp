#include "widgets/AddressDetection.h"

#include <QRegularExpression>

namespace AddressDetection {

const QString kAddressExpression =
    QStringLiteral(R"((?i)\b((?:[a-z][\w-]+:(?:/{1,3}|[a-z0-9%])|www\d{0,3}[.]|[a-z0-9.\-]+[.][a-z]{2,4}/))"
                   R"((?:[^\s()<>]+|\(([^\s()<>]+|(\([^\s()<>]+\)))*\))+(?:\(([^\s()<>]+|(\([^\s()<>]+\)))*\)|)"
                   R"([^\s`!()\[\]{};:'".,<>?«»“”‘’])))");

namespace {

const QRegularExpression& dottedNamePattern()
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral(R"(^((ftp|http|https|www):\/\/)?([a-zA-Z]+(\.[a-zA-Z0-9]+)+.*)$)")));
    return pattern;
}

const QRegularExpression& addressPattern()
{
    // The engine's own limit is far above what a field value needs; this lower one ends a runaway search in
    // milliseconds. A search that reaches it reports no match.
    static const QRegularExpression pattern(
        QStringLiteral("(*LIMIT_MATCH=%1)").arg(kMatchStepLimit) + kAddressExpression,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

bool anyPieceIsDottedName(const QString& text, QChar separator)
{
    const QStringList pieces = text.split(separator);
    return std::any_of(
        pieces.begin(), pieces.end(), [](const QString& piece) { return dottedNamePattern().match(piece).hasMatch(); });
}

} // namespace

bool validateUrl(const QString& text)
{
    return anyPieceIsDottedName(text, u' ') || anyPieceIsDottedName(text, u',');
}

QStringList theUrlRangeFromString(const QString& text)
{
    QStringList found;
    qsizetype from = 0;
    while (from < text.size()) {
        const QRegularExpressionMatch match = addressPattern().match(text, from);
        if (!match.hasMatch() || match.capturedLength() == 0)
            break;
        found.append(match.captured());
        from = match.capturedEnd();
    }
    return found;
}

QStringList addressesIn(const QString& text)
{
    return validateUrl(text) ? theUrlRangeFromString(text) : QStringList();
}

QUrl linkTargetFor(const QString& address)
{
    // Anything without "://" but a mail address is a host name: "www.example.com", "example.com/page".
    const bool mail = address.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive);
    const QString full =
        mail || address.contains(QStringLiteral("://")) ? address : QStringLiteral("http://") + address;
    const QUrl url(full, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == u"http" || scheme == u"https" || scheme == u"ftp";
    if (!url.isValid() || !(mail || (web && !url.host().isEmpty())))
        return QUrl();
    return url;
}

} // namespace AddressDetection
