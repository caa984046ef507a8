#include "exchange/IndentedJsonWriter.h"

#include <QChar>
#include <QLocale>

#include <charconv>
#include <cmath>

namespace {

// The longest text one UTF-16 unit can become: "\uXXXX".
constexpr qsizetype kJsonWriterMostBytesPerUnit = 6;
constexpr int kJsonWriterIndentWidth = 4;

char jsonWriterHexDigit(unsigned value)
{
    return "0123456789abcdef"[value & 0xf];
}

// "\u" and the unit's four hex digits, lower case.
char* jsonWriterUnitEscape(char* cursor, char16_t unit)
{
    *cursor++ = '\\';
    *cursor++ = 'u';
    *cursor++ = jsonWriterHexDigit(unsigned(unit) >> 12);
    *cursor++ = jsonWriterHexDigit(unsigned(unit) >> 8);
    *cursor++ = jsonWriterHexDigit(unsigned(unit) >> 4);
    *cursor++ = jsonWriterHexDigit(unit);
    return cursor;
}

// A character below U+0080: itself, or its escape.
char* jsonWriterAscii(char* cursor, char16_t unit)
{
    if (unit >= 0x20 && unit != u'"' && unit != u'\\') {
        *cursor++ = char(unit);
        return cursor;
    }
    *cursor++ = '\\';
    switch (unit) {
    case u'"':
        *cursor++ = '"';
        break;
    case u'\\':
        *cursor++ = '\\';
        break;
    case u'\b':
        *cursor++ = 'b';
        break;
    case u'\f':
        *cursor++ = 'f';
        break;
    case u'\n':
        *cursor++ = 'n';
        break;
    case u'\r':
        *cursor++ = 'r';
        break;
    case u'\t':
        *cursor++ = 't';
        break;
    default:
        *cursor++ = 'u';
        *cursor++ = '0';
        *cursor++ = '0';
        *cursor++ = jsonWriterHexDigit(unsigned(unit) >> 4);
        *cursor++ = jsonWriterHexDigit(unit);
    }
    return cursor;
}

} // namespace

IndentedJsonWriter::IndentedJsonWriter(QByteArray& out)
    : m_out(out)
{
    m_out.append("{\n");
}

void IndentedJsonWriter::appendEscaped(QByteArray& out, QStringView text)
{
    // Room for the worst case first, so the loop writes through a plain pointer; the unused end is cut off after.
    const qsizetype start = out.size();
    out.resize(start + text.size() * kJsonWriterMostBytesPerUnit);
    char* cursor = out.data() + start;
    const char16_t* unit = text.utf16();
    const char16_t* const end = unit + text.size();
    while (unit != end) {
        const char16_t u = *unit++;
        if (u < 0x80) {
            cursor = jsonWriterAscii(cursor, u);
        } else if (u < 0x800) {
            *cursor++ = char(0xc0 | (u >> 6));
            *cursor++ = char(0x80 | (u & 0x3f));
        } else if (!QChar::isSurrogate(u)) {
            *cursor++ = char(0xe0 | (u >> 12));
            *cursor++ = char(0x80 | ((u >> 6) & 0x3f));
            *cursor++ = char(0x80 | (u & 0x3f));
        } else if (QChar::isHighSurrogate(u) && unit != end && QChar::isLowSurrogate(*unit)) {
            const char32_t point = QChar::surrogateToUcs4(u, *unit++);
            *cursor++ = char(0xf0 | (point >> 18));
            *cursor++ = char(0x80 | ((point >> 12) & 0x3f));
            *cursor++ = char(0x80 | ((point >> 6) & 0x3f));
            *cursor++ = char(0x80 | (point & 0x3f));
        } else {
            // Half of a pair without the other half has no UTF-8 form: Qt writes the unit's escape.
            cursor = jsonWriterUnitEscape(cursor, u);
        }
    }
    out.resize(cursor - out.constData());
}

void IndentedJsonWriter::string(QStringView key, QStringView value)
{
    startMember(key);
    m_out.append('"');
    appendEscaped(m_out, value);
    m_out.append('"');
}

void IndentedJsonWriter::number(QStringView key, double value)
{
    startMember(key);
    // A QJsonValue made from a double that is a whole number of at most 53 bits holds it as an integer; Qt writes
    // any other finite double in its shortest form.
    constexpr double kWholeLimit = 9007199254740992.0; // 2^53
    if (!std::isfinite(value)) {
        m_out.append("null");
    } else if (std::trunc(value) == value && std::fabs(value) <= kWholeLimit) {
        char digits[24];
        const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, qint64(value));
        m_out.append(digits, written.ptr - digits);
    } else {
        m_out.append(QByteArray::number(value, 'g', QLocale::FloatingPointShortest));
    }
}

void IndentedJsonWriter::beginObject(QStringView key)
{
    startMember(key);
    Q_ASSERT(m_depth < kMaxDepth);
    m_out.append("{\n");
    ++m_depth;
    m_empty = true;
}

void IndentedJsonWriter::endObject()
{
    Q_ASSERT(m_depth > 0);
    if (!m_empty)
        m_out.append('\n');
    --m_depth;
    appendIndent(m_depth);
    m_out.append('}');
    if (m_depth == 0)
        m_out.append('\n');
    // The object just ended is a member of the one around it.
    m_empty = false;
}

void IndentedJsonWriter::startMember(QStringView key)
{
    Q_ASSERT(m_depth > 0);
#ifndef QT_NO_DEBUG
    // QJsonObject orders its keys by their UTF-16 units.
    Q_ASSERT(m_empty || QStringView(m_lastKeys[std::size_t(m_depth)]).compare(key) < 0);
    m_lastKeys[std::size_t(m_depth)] = key.toString();
#endif
    if (!m_empty)
        m_out.append(",\n");
    m_empty = false;
    appendIndent(m_depth);
    m_out.append('"');
    appendEscaped(m_out, key);
    m_out.append("\": ");
}

void IndentedJsonWriter::appendIndent(int depth)
{
    m_out.append(qsizetype(depth) * kJsonWriterIndentWidth, ' ');
}
