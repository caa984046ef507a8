#pragma once

// Appending to the text that records exported as objects are written into: UTF-8 texts, the letters "T" and "F",
// commas and hexadecimal.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace ExportAppenders {

void writeString(QByteArray& data, const QString& text);
void writeBool(QByteArray& data, bool flag);
void writeComma(QByteArray& data);
// Each byte as two upper-case hexadecimal digits.
void writeHexData(QByteArray& data, const QByteArray& bytes);
void appendHexData(QString& text, const QByteArray& bytes);

} // namespace ExportAppenders
