#include "cloud/CloudJson.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>
#include <limits>

namespace {

void cloudJsonWriteText(const QString& text, QByteArray& out)
{
    static constexpr char kHexDigits[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    out += '"';
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out += kHexDigits[byte >> 4];
                out += kHexDigits[byte & 0x0f];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void cloudJsonWriteValue(const QVariant& value, QByteArray& out)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        out += "null";
        return;
    case QMetaType::Bool:
        out += value.toBool() ? "true" : "false";
        return;
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
        out += QByteArray::number(value.toLongLong());
        return;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        out += QByteArray::number(value.toULongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            out += "null"; // JSON has no form for these
        else
            out += QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
        return;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        out += '{';
        bool first = true;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!first)
                out += ',';
            first = false;
            cloudJsonWriteText(it.key(), out);
            out += ':';
            cloudJsonWriteValue(it.value(), out);
        }
        out += '}';
        return;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList list = value.toList();
        out += '[';
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (i > 0)
                out += ',';
            cloudJsonWriteValue(list[i], out);
        }
        out += ']';
        return;
    }
    default:
        cloudJsonWriteText(value.toString(), out);
    }
}

// What an integer reading of a text gives: leading white space, an optional sign, then digits as far as they go,
// held at the integer range.
int cloudJsonLeadingInteger(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > std::numeric_limits<int>::max())
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace

namespace CloudJson {

QByteArray write(const QVariant& value)
{
    QByteArray out;
    cloudJsonWriteValue(value, out);
    return out;
}

QVariant read(const QByteArray& bytes)
{
    const std::optional<QJsonDocument> document = parse(bytes);
    return document ? toValue(*document) : QVariant();
}

std::optional<QJsonDocument> parse(const QByteArray& bytes)
{
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

QVariant toValue(const QJsonDocument& document)
{
    return document.toVariant();
}

QVariant toHead(const QJsonDocument& document)
{
    if (!document.isObject())
        return document.toVariant();
    const QJsonObject object = document.object();
    QVariantMap head;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QJsonValue value = it.value();
        head.insert(head.cend(), it.key(),
            value.isObject()      ? QVariant(QVariantMap())
                : value.isArray() ? QVariant(QVariantList())
                                  : value.toVariant());
    }
    return head;
}

int integerValue(const QVariant& answer, const QString& key)
{
    if (answer.typeId() != QMetaType::QVariantMap)
        return 0;
    const QVariant code = answer.toMap().value(key);
    switch (code.typeId()) {
    case QMetaType::Bool:
        return code.toBool() ? 1 : 0;
    case QMetaType::Double:
        return cloudJsonLeadingInteger(QString::number(code.toDouble(), 'g', 17));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QString:
        return cloudJsonLeadingInteger(code.toString());
    default:
        return 0;
    }
}

int authCode(const QVariant& answer)
{
    return integerValue(answer, QStringLiteral("auth"));
}

} // namespace CloudJson
