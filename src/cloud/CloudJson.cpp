#include "cloud/CloudJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Whether the byte is written as an escape.
bool cloudJsonEscaped(unsigned char byte)
{
    return byte < 0x20 || byte == '"' || byte == '\\';
}

void cloudJsonWriteText(const QString& text, QByteArray& out)
{
    // Most texts (Base64 cells, names, numbers) are ASCII with nothing to escape: their characters are their bytes.
    const char16_t* const characters = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype length = text.size();
    qsizetype plain = 0;
    while (
        plain < length && characters[plain] < 0x80 && !cloudJsonEscaped(static_cast<unsigned char>(characters[plain])))
        ++plain;
    if (plain == length) {
        const qsizetype at = out.size();
        // Resizing takes no more room than asked: the room grows by half at least, so that a body written text by
        // text is copied a bounded number of times, not once per text.
        if (at + length + 2 > out.capacity())
            out.reserve(std::max(at + length + 2, out.capacity() + out.capacity() / 2));
        out.resize(at + length + 2);
        char* written = out.data() + at;
        *written++ = '"';
        for (qsizetype i = 0; i < length; ++i)
            *written++ = static_cast<char>(characters[i]);
        *written = '"';
        return;
    }

    static constexpr char kHexDigits[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    out += '"';
    const char* const data = utf8.constData();
    const qsizetype size = utf8.size();
    qsizetype plainFrom = 0;
    for (qsizetype at = 0; at < size; ++at) {
        const auto byte = static_cast<unsigned char>(data[at]);
        if (!cloudJsonEscaped(byte))
            continue;
        // The bytes before it go in as they are, in one piece.
        out.append(data + plainFrom, at - plainFrom);
        plainFrom = at + 1;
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
            out += "\\u00";
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0x0f];
        }
    }
    out.append(data + plainFrom, size - plainFrom);
    out += '"';
}

// An object's members ({"key":value,...}, in the object's order) or an array's elements ([value,...]), each value
// written by `write`: variant maps and lists and their parsed forms alike.
template <typename Object, typename Write>
void cloudJsonWriteMembers(const Object& object, QByteArray& out, Write write)
{
    out += '{';
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it != object.constBegin())
            out += ',';
        cloudJsonWriteText(it.key(), out);
        out += ':';
        write(it.value(), out);
    }
    out += '}';
}

template <typename Array, typename Write> void cloudJsonWriteElements(const Array& array, QByteArray& out, Write write)
{
    out += '[';
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (i > 0)
            out += ',';
        write(array.at(i), out);
    }
    out += ']';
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
    case QMetaType::QVariantMap:
        cloudJsonWriteMembers(value.toMap(), out, cloudJsonWriteValue);
        return;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        cloudJsonWriteElements(value.toList(), out, cloudJsonWriteValue);
        return;
    default:
        cloudJsonWriteText(value.toString(), out);
    }
}

// The parsed form written by the same rules, without converting it first: a string is written as its text, any
// other value that is no container as the variant it converts to.
void cloudJsonWriteJson(const QJsonValue& value, QByteArray& out)
{
    switch (value.type()) {
    case QJsonValue::String:
        cloudJsonWriteText(value.toString(), out);
        return;
    case QJsonValue::Object:
        cloudJsonWriteMembers(value.toObject(), out, cloudJsonWriteJson);
        return;
    case QJsonValue::Array:
        cloudJsonWriteElements(value.toArray(), out, cloudJsonWriteJson);
        return;
    default:
        cloudJsonWriteValue(value.toVariant(), out);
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

QByteArray write(const QJsonObject& object)
{
    QByteArray out;
    cloudJsonWriteJson(object, out);
    return out;
}

void appendText(const QString& text, QByteArray& out)
{
    cloudJsonWriteText(text, out);
}

void appendTexts(const QStringList& texts, QByteArray& out)
{
    cloudJsonWriteElements(texts, out, cloudJsonWriteText);
}

QByteArray joined(std::initializer_list<QByteArray> pieces)
{
    qsizetype length = 0;
    for (const QByteArray& piece : pieces)
        length += piece.size();
    QByteArray text;
    text.reserve(length);
    for (const QByteArray& piece : pieces)
        text += piece;
    return text;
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
