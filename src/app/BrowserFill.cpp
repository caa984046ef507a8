#include "app/BrowserFill.h"

namespace BrowserFill {

QString substitute(const QString& text, const std::vector<std::pair<QString, QString>>& replacements)
{
    QString result;
    result.reserve(text.size());
    qsizetype position = 0;
    while (position < text.size()) {
        const std::pair<QString, QString>* match = nullptr;
        if (text.at(position) == QLatin1Char('[')) {
            for (const auto& replacement : replacements) {
                if (!replacement.first.isEmpty() && QStringView(text).mid(position).startsWith(replacement.first)) {
                    match = &replacement;
                    break;
                }
            }
        }
        if (match != nullptr) {
            result += match->second;
            position += match->first.size();
        } else {
            result += text.at(position);
            ++position;
        }
    }
    return result;
}

QString javaScriptLiteralContent(const QString& value)
{
    QString result;
    result.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        switch (c.unicode()) {
        case '\\':
            result += QStringLiteral("\\\\");
            break;
        case '"':
            result += QStringLiteral("\\\"");
            break;
        case '\'':
            result += QStringLiteral("\\'");
            break;
        case '\r':
            result += QStringLiteral("\\r");
            break;
        case '\n':
            result += QStringLiteral("\\n");
            break;
        case 0x2028:
            result += QStringLiteral("\\u2028");
            break;
        case 0x2029:
            result += QStringLiteral("\\u2029");
            break;
        case '/':
            // "</script>" inside a page's script would end it.
            result += (i > 0 && value.at(i - 1) == QLatin1Char('<')) ? QStringLiteral("\\/") : QStringLiteral("/");
            break;
        default:
            result += c;
        }
    }
    return result;
}

QString appleScriptLiteralContent(const QString& value)
{
    QString result;
    result.reserve(value.size() + 8);
    for (const QChar c : value) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            result += QLatin1Char('\\');
        result += c;
    }
    return result;
}

QString targetAddress(const QString& fieldValue)
{
    if (fieldValue.startsWith(QStringLiteral("www.")))
        return QStringLiteral("http://%1").arg(fieldValue);
    return fieldValue;
}

bool usesChromeTemplate(const QString& browserDesktopName)
{
    return browserDesktopName.startsWith(QStringLiteral("google-chrome"));
}

FilledScript fillScript(const QVariantMap& record, bool autoFill, bool autoSubmit, const QString& browserDesktopName,
    const Templates& templates)
{
    const QString address = targetAddress(record.value(QStringLiteral("Field 4")).toString());
    const QString login = autoFill ? record.value(QStringLiteral("Field 2")).toString() : QString();
    const QString password = autoFill ? record.value(QStringLiteral("Field 3")).toString() : QString();
    const QString submit = autoSubmit ? QStringLiteral("true") : QStringLiteral("false");

    const QString javaScript = substitute(templates.javaScript,
        {{kLoginIdPlaceholder, javaScriptLiteralContent(login)},
            {kPasswordPlaceholder, javaScriptLiteralContent(password)}, {kAutoSubmitPlaceholder, submit}});
    const QString& browserTemplate = usesChromeTemplate(browserDesktopName) ? templates.chrome : templates.safari;
    const QString source = substitute(browserTemplate,
        {{kTargetUrlPlaceholder, appleScriptLiteralContent(address)},
            {kJavaScriptPlaceholder, appleScriptLiteralContent(javaScript)}, {kAutoSubmitPlaceholder, submit}});
    return {address, source};
}

} // namespace BrowserFill
