#pragma once

// Writes one JSON object as indented text straight into a byte buffer, the very bytes
// QJsonDocument(object).toJson(QJsonDocument::Indented) gives for the same members, without making the object or the
// document: an export writes a row per record, and building a QJsonObject and a QJsonDocument for each cost more
// than the rest of the export.
//
// The text matches Qt's: four spaces per level, `"key": value` members separated by ",\n", the top-level object ending
// in "}\n"; strings as UTF-8 with \" \\ \b \f \n \r \t escaped, other characters below U+0020 and UTF-16 units that
// are no part of a surrogate pair as \u00xx and \udxxx; numbers that are whole and fit 64 bits as integers, others in
// the shortest form that reads back the same, and infinities and NaN as null.
//
// QJsonObject keeps its keys sorted, so the caller gives the members of each object in that order (checked in debug
// builds). Arrays are not written: no row has one.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>

class IndentedJsonWriter {
public:
    // Starts the top-level object at the end of `out`.
    explicit IndentedJsonWriter(QByteArray& out);

    void string(QStringView key, QStringView value);
    void number(QStringView key, double value);
    // A member whose value is an object; its members follow, up to the matching endObject().
    void beginObject(QStringView key);
    // Ends the innermost open object; ending the top-level one ends the text.
    void endObject();

private:
    static constexpr int kMaxDepth = 8;

    // Appends `text` as a JSON string's contents (no quotes), escaped as Qt escapes it.
    static void appendEscaped(QByteArray& out, QStringView text);

    void startMember(QStringView key);
    void appendIndent(int depth);

    QByteArray& m_out;
    // Objects open, the top-level one counted.
    int m_depth = 1;
    // Whether the innermost open object has no member yet.
    bool m_empty = true;
#ifndef QT_NO_DEBUG
    // The last key of each open object, to check the order; a copy, as a key may be a temporary.
    std::array<QString, kMaxDepth + 1> m_lastKeys;
#endif
};
