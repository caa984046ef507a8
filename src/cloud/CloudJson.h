#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <optional>

// The JSON of cloud request bodies and answers.
namespace CloudJson {

// Compact JSON text (no white space between tokens) in UTF-8: in texts only the quotation mark, the backslash and
// the control characters are escaped (\b \t \n \f \r, else \u and four lower-case hexadecimal digits), every other
// character is written as it is; booleans are true and false, other numbers their decimal text, a null or invalid
// value null. Map keys come in the map's order. A value of another type is written as its text.
QByteArray write(const QVariant& value);
// The same text for a parsed object, written as it is: what write gives for its variant map.
QByteArray write(const QJsonObject& object);
// A text, and an array of texts, written by the same rules at the end of `out`: for a writer that builds a large
// body piece by piece.
void appendText(const QString& text, QByteArray& out);
void appendTexts(const QStringList& texts, QByteArray& out);
// The pieces of a written text put together in one block.
QByteArray joined(std::initializer_list<QByteArray> pieces);

// An answer read as UTF-8 JSON: the parsed value (a map for an object, a list for an array), or an invalid value
// when the bytes are not JSON.
QVariant read(const QByteArray& bytes);
// The same bytes parsed but not converted, for a reader that walks the JSON as it is; none when they are not JSON.
std::optional<QJsonDocument> parse(const QByteArray& bytes);
// What read gives for a parsed answer.
QVariant toValue(const QJsonDocument& document);
// The same with an object's members that are objects or arrays left empty (of their kind): enough to read an
// answer's codes and times without converting its rows.
QVariant toHead(const QJsonDocument& document);

// The "auth" code of an answer: the value formatted as text and read as an integer, as far as it reads as one
// ("7x" is 7, "x7" and an absent key are 0; beyond the integer range it stops at the limit).
int authCode(const QVariant& answer);
// The same reading of any key of an answer.
int integerValue(const QVariant& answer, const QString& key);

} // namespace CloudJson
