#include "platform/PropertyList.h"

#include "platform/AtomicFile.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <limits>

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ssZ");

bool setError(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

// Whether XML 1.0 can carry every character of the text.
bool isXmlText(const QString& text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= size || !QChar::isLowSurrogate(text.at(i + 1).unicode()))
                return false;
            ++i;
            continue;
        }
        if (QChar::isLowSurrogate(c))
            return false;
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
        if (c == 0xfffe || c == 0xffff)
            return false;
    }
    return true;
}

// Whether the date, in universal time, has a written form: whole years 1 to 9999.
bool hasDateForm(const QDateTime& utc)
{
    return utc.isValid() && utc.date().year() >= 1 && utc.date().year() <= 9999;
}

// ---------------------------------------------------------------------------------------------------------------
// Reading

class Reader {
public:
    Reader(const QByteArray& xml, const PropertyList::Limits& limits)
        : m_xml(xml)
        , m_limits(limits)
    {
    }

    QVariant document()
    {
        if (nextTag() != QXmlStreamReader::StartElement)
            return fail(QStringLiteral("no property list found"));
        QVariant value;
        if (m_xml.name() == QLatin1String("plist")) {
            if (nextTag() != QXmlStreamReader::StartElement)
                return fail(QStringLiteral("the property list holds no value"));
            value = parseValue(1);
            if (!value.isValid())
                return {};
            if (nextTag() != QXmlStreamReader::EndElement)
                return fail(QStringLiteral("the property list holds more than one value"));
        } else {
            value = parseValue(1);
            if (!value.isValid())
                return {};
        }
        if (nextTag() != QXmlStreamReader::EndDocument)
            return fail(QStringLiteral("content after the property list"));
        return value;
    }

    QString error() const { return m_error; }

private:
    QVariant fail(const QString& reason)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 (line %2)").arg(reason).arg(m_xml.lineNumber());
        return {};
    }

    // The next start or end element (or the end of the document); text other than white space between elements
    // is an error, reported as Invalid.
    QXmlStreamReader::TokenType nextTag()
    {
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
            case QXmlStreamReader::EndElement:
            case QXmlStreamReader::EndDocument:
                return m_xml.tokenType();
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace()) {
                    fail(QStringLiteral("unexpected text between elements"));
                    return QXmlStreamReader::Invalid;
                }
                break;
            case QXmlStreamReader::EntityReference:
                fail(QStringLiteral("unresolved entity \"%1\"").arg(m_xml.name()));
                return QXmlStreamReader::Invalid;
            case QXmlStreamReader::Invalid:
                fail(m_xml.errorString());
                return QXmlStreamReader::Invalid;
            default: // the XML declaration, the DTD, comments, processing instructions
                break;
            }
        }
        if (m_xml.hasError()) {
            fail(m_xml.errorString());
            return QXmlStreamReader::Invalid;
        }
        return QXmlStreamReader::EndDocument;
    }

    // The text of a leaf element; child elements are an error.
    bool text(QString* out)
    {
        *out = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError()) {
            fail(m_xml.errorString());
            return false;
        }
        return true;
    }

    // The text of a <string> or <key>. The XML parser refuses the characters XML cannot carry, but a document in
    // UTF-16 or UTF-7 can still decode to a lone surrogate, which the writer refuses: such a value, once read, would
    // stop every later save of the file it came from.
    bool writableText(QString* out)
    {
        if (!text(out))
            return false;
        if (!isXmlText(*out)) {
            fail(QStringLiteral("text holds a character that XML cannot carry"));
            return false;
        }
        return true;
    }

    // Parses the value whose start element is the current token; leaves the reader on its end element.
    QVariant parseValue(int depth)
    {
        if (depth > m_limits.maxDepth)
            return fail(QStringLiteral("nested deeper than %1 levels").arg(m_limits.maxDepth));
        const QString name = m_xml.name().toString();
        if (name == QLatin1String("dict"))
            return parseDict(depth);
        if (name == QLatin1String("array"))
            return parseArray(depth);
        if (name == QLatin1String("true") || name == QLatin1String("false")) {
            if (nextTag() != QXmlStreamReader::EndElement)
                return fail(QStringLiteral("<%1> must be empty").arg(name));
            return QVariant(name == QLatin1String("true"));
        }
        QString content;
        if (name == QLatin1String("string"))
            return writableText(&content) ? QVariant(content) : QVariant();
        if (name == QLatin1String("integer"))
            return text(&content) ? parseInteger(content.trimmed()) : QVariant();
        if (name == QLatin1String("real"))
            return text(&content) ? parseReal(content.trimmed()) : QVariant();
        if (name == QLatin1String("date"))
            return text(&content) ? parseDate(content.trimmed()) : QVariant();
        if (name == QLatin1String("data"))
            return text(&content) ? parseData(content) : QVariant();
        return fail(QStringLiteral("unknown element <%1>").arg(name));
    }

    QVariant parseDict(int depth)
    {
        QVariantMap map;
        for (;;) {
            const auto token = nextTag();
            if (token == QXmlStreamReader::EndElement)
                return map;
            if (token != QXmlStreamReader::StartElement)
                return fail(QStringLiteral("unfinished <dict>"));
            if (m_xml.name() != QLatin1String("key"))
                return fail(QStringLiteral("<dict> holds <%1> where a <key> belongs").arg(m_xml.name()));
            QString key;
            if (!writableText(&key))
                return {};
            if (nextTag() != QXmlStreamReader::StartElement)
                return fail(QStringLiteral("key \"%1\" has no value").arg(key));
            const QVariant value = parseValue(depth + 1);
            if (!value.isValid())
                return {};
            map.insert(key, value);
        }
    }

    QVariant parseArray(int depth)
    {
        QVariantList list;
        for (;;) {
            const auto token = nextTag();
            if (token == QXmlStreamReader::EndElement)
                return list;
            if (token != QXmlStreamReader::StartElement)
                return fail(QStringLiteral("unfinished <array>"));
            const QVariant value = parseValue(depth + 1);
            if (!value.isValid())
                return {};
            list.append(value);
        }
    }

    QVariant parseInteger(const QString& content)
    {
        bool ok = false;
        QString digits = content;
        const bool negative = digits.startsWith(QLatin1Char('-'));
        if (negative || digits.startsWith(QLatin1Char('+')))
            digits.remove(0, 1);
        int base = 10;
        if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
            digits.remove(0, 2);
            base = 16;
        }
        if (digits.isEmpty() || digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
            return fail(QStringLiteral("bad integer \"%1\"").arg(content.left(40)));
        const qulonglong magnitude = digits.toULongLong(&ok, base);
        if (!ok)
            return fail(QStringLiteral("bad integer \"%1\"").arg(content.left(40)));
        constexpr qulonglong kMaxSigned = static_cast<qulonglong>(std::numeric_limits<qlonglong>::max());
        if (!negative)
            return magnitude <= kMaxSigned ? QVariant(static_cast<qlonglong>(magnitude)) : QVariant(magnitude);
        if (magnitude > kMaxSigned + 1)
            return fail(QStringLiteral("integer out of range \"%1\"").arg(content.left(40)));
        return QVariant(
            magnitude == kMaxSigned + 1 ? std::numeric_limits<qlonglong>::min() : -static_cast<qlonglong>(magnitude));
    }

    QVariant parseReal(const QString& content)
    {
        const QString lower = content.toLower();
        if (lower == QLatin1String("nan"))
            return std::numeric_limits<double>::quiet_NaN();
        if (lower == QLatin1String("inf") || lower == QLatin1String("+inf") || lower == QLatin1String("infinity")
            || lower == QLatin1String("+infinity"))
            return std::numeric_limits<double>::infinity();
        if (lower == QLatin1String("-inf") || lower == QLatin1String("-infinity"))
            return -std::numeric_limits<double>::infinity();
        bool ok = false;
        const double value = content.toDouble(&ok);
        if (!ok)
            return fail(QStringLiteral("bad real \"%1\"").arg(content.left(40)));
        return value;
    }

    // Dates are written to the second in universal time, so they are read that way: a fraction of a second is
    // dropped (as the writer drops it), and a date whose year in universal time leaves 1 to 9999 (an offset can
    // push 9999-12-31 into the year 10000) is refused, as the writer could not put it back.
    QVariant parseDate(const QString& content)
    {
        QDateTime date = QDateTime::fromString(content, Qt::ISODateWithMs).toUTC();
        if (date.isValid())
            date = date.addMSecs(-date.time().msec());
        if (!hasDateForm(date))
            return fail(QStringLiteral("bad date \"%1\"").arg(content.left(40)));
        return date;
    }

    QVariant parseData(const QString& content)
    {
        QByteArray base64;
        base64.reserve(content.size());
        for (const QChar c : content) {
            if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                continue;
            if (c.unicode() > 0x7f)
                return fail(QStringLiteral("bad <data>"));
            base64.append(static_cast<char>(c.unicode()));
        }
        auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return fail(QStringLiteral("bad <data>"));
        return *decoded;
    }

    QXmlStreamReader m_xml;
    PropertyList::Limits m_limits;
    QString m_error;
};

// ---------------------------------------------------------------------------------------------------------------
// Writing

class Writer {
public:
    Writer(QByteArray* out, int maxDepth)
        : m_xml(out)
        , m_maxDepth(maxDepth)
    {
    }

    bool document(const QVariant& value)
    {
        m_xml.writeStartDocument();
        m_xml.writeCharacters(QStringLiteral("\n"));
        m_xml.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
        m_xml.writeCharacters(QStringLiteral("\n"));
        m_xml.writeStartElement(QStringLiteral("plist"));
        m_xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        m_xml.writeCharacters(QStringLiteral("\n"));
        if (!writeValue(value, 0))
            return false;
        m_xml.writeCharacters(QStringLiteral("\n"));
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
        return !m_xml.hasError() || fail(QStringLiteral("cannot produce the XML text"));
    }

    QString error() const { return m_error; }

private:
    bool fail(const QString& reason)
    {
        if (m_error.isEmpty())
            m_error = reason;
        return false;
    }

    // Tabs before each element; text elements stay on one line so that no white space enters their content.
    void indent(int depth) { m_xml.writeCharacters(QStringLiteral("\n") + QString(depth, QLatin1Char('\t'))); }

    // Carriage returns go out as character references: a reader turns a literal one into a line feed.
    bool writeTextElement(const QString& name, const QString& text)
    {
        if (!isXmlText(text))
            return fail(QStringLiteral("text holds a character that XML cannot carry"));
        m_xml.writeStartElement(name);
        const QStringList pieces = text.split(QLatin1Char('\r'));
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                m_xml.writeEntityReference(QStringLiteral("#13"));
            if (!pieces.at(i).isEmpty())
                m_xml.writeCharacters(pieces.at(i));
        }
        m_xml.writeEndElement();
        return true;
    }

    bool writeMap(const QVariantMap& map, int depth)
    {
        if (map.isEmpty()) {
            m_xml.writeEmptyElement(QStringLiteral("dict"));
            return true;
        }
        m_xml.writeStartElement(QStringLiteral("dict"));
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            indent(depth + 1);
            if (!writeTextElement(QStringLiteral("key"), it.key()))
                return false;
            indent(depth + 1);
            if (!writeValue(it.value(), depth + 1))
                return false;
        }
        indent(depth);
        m_xml.writeEndElement();
        return true;
    }

    bool writeList(const QVariantList& list, int depth)
    {
        if (list.isEmpty()) {
            m_xml.writeEmptyElement(QStringLiteral("array"));
            return true;
        }
        m_xml.writeStartElement(QStringLiteral("array"));
        for (const QVariant& item : list) {
            indent(depth + 1);
            if (!writeValue(item, depth + 1))
                return false;
        }
        indent(depth);
        m_xml.writeEndElement();
        return true;
    }

    // The document element is depth 0 here and 1 for the reader.
    bool writeValue(const QVariant& value, int depth)
    {
        if (depth >= m_maxDepth)
            return fail(QStringLiteral("nested deeper than %1 levels").arg(m_maxDepth));
        switch (value.typeId()) {
        case QMetaType::QVariantMap:
            return writeMap(value.toMap(), depth);
        case QMetaType::QVariantHash: {
            const QVariantHash hash = value.toHash();
            QVariantMap map;
            for (auto it = hash.cbegin(); it != hash.cend(); ++it)
                map.insert(it.key(), it.value());
            return writeMap(map, depth);
        }
        case QMetaType::QVariantList:
        case QMetaType::QStringList:
            return writeList(value.toList(), depth);
        case QMetaType::QString:
            return writeTextElement(QStringLiteral("string"), value.toString());
        case QMetaType::Bool:
            m_xml.writeEmptyElement(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
            return true;
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong:
            m_xml.writeTextElement(QStringLiteral("integer"), QString::number(value.toLongLong()));
            return true;
        case QMetaType::UChar:
        case QMetaType::UShort:
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            m_xml.writeTextElement(QStringLiteral("integer"), QString::number(value.toULongLong()));
            return true;
        case QMetaType::Float:
        case QMetaType::Double:
            m_xml.writeTextElement(QStringLiteral("real"), realText(value.toDouble()));
            return true;
        case QMetaType::QDateTime: {
            const QDateTime date = value.toDateTime().toUTC();
            if (!hasDateForm(date))
                return fail(QStringLiteral("a date outside the years 1 to 9999 has no property-list form"));
            m_xml.writeTextElement(QStringLiteral("date"), date.toString(kDateFormat));
            return true;
        }
        case QMetaType::QByteArray:
            m_xml.writeTextElement(QStringLiteral("data"), QString::fromLatin1(value.toByteArray().toBase64()));
            return true;
        default:
            return fail(QStringLiteral("a value of type \"%1\" has no property-list form")
                            .arg(QString::fromLatin1(value.typeName() ? value.typeName() : "none")));
        }
    }

    static QString realText(double value)
    {
        if (std::isnan(value))
            return QStringLiteral("nan");
        if (std::isinf(value))
            return value > 0 ? QStringLiteral("+infinity") : QStringLiteral("-infinity");
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    }

    QXmlStreamWriter m_xml;
    int m_maxDepth;
    QString m_error;
};

} // namespace

namespace PropertyList {

QVariant read(const QByteArray& xml, QString* error, const Limits& limits)
{
    if (xml.size() > limits.maxBytes) {
        setError(error, QStringLiteral("the property list is larger than %1 bytes").arg(limits.maxBytes));
        return {};
    }
    Reader reader(xml, limits);
    QVariant value = reader.document();
    if (!value.isValid())
        setError(error, reader.error());
    return value;
}

QVariant readFile(const QString& path, QString* error, const Limits& limits)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
        return {};
    }
    // Read in pieces, so that nothing near the limit is allocated for a small file and a file growing while it
    // is read cannot pass the limit.
    QByteArray bytes;
    bool tooLarge = !file.isSequential() && file.size() > limits.maxBytes;
    while (!tooLarge) {
        char chunk[65536];
        const qint64 got = file.read(chunk, sizeof chunk);
        if (got < 0) {
            setError(error, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
            return {};
        }
        if (got == 0)
            break;
        tooLarge = bytes.size() + got > limits.maxBytes;
        if (!tooLarge)
            bytes.append(chunk, got);
    }
    if (tooLarge) {
        setError(error, QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(limits.maxBytes));
        return {};
    }
    QString reason;
    QVariant value = read(bytes, &reason, limits);
    if (!value.isValid())
        setError(error, QStringLiteral("%1: %2").arg(path, reason));
    return value;
}

bool write(const QVariant& value, QByteArray* out, QString* error, const Limits& limits)
{
    QByteArray bytes;
    Writer writer(&bytes, limits.maxDepth);
    if (!writer.document(value))
        return setError(error, writer.error());
    if (bytes.size() > limits.maxBytes)
        return setError(error, QStringLiteral("the property list would be larger than %1 bytes").arg(limits.maxBytes));
    *out = std::move(bytes);
    return true;
}

bool writeFile(const QString& path, const QVariant& value, QString* error, const Limits& limits)
{
    QByteArray bytes;
    if (!write(value, &bytes, error, limits))
        return false;
    return AtomicFile::write(path, bytes, error);
}

} // namespace PropertyList
