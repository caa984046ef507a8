#pragma once

#include <QByteArray>
#include <QString>

// Base64 and hexadecimal forms of byte buffers, as the cloud client, the keychain copy of the master password, the
// sQRF files and the mobile database exchange them.
namespace NSDataAdditions {

// Decodes Base64 leniently: characters outside the alphabet are skipped, the first "=" ends the input, and a group
// cut short without "=" is dropped. Text that is not pure ASCII gives an empty buffer.
QByteArray dataWithBase64EncodedString(const QString& text);
// The same; kept under both names so callers read like the code they were ported from.
QByteArray initWithBase64EncodedString(const QString& text);

// Standard Base64 with "=" padding on one line.
QString base64Encoding(const QByteArray& data);
// A line length of 0 writes one line; otherwise "\n" follows each run of groups that reaches the length, so a break
// only ever falls between groups of four characters.
QString base64EncodingWithLineLength(const QByteArray& data, unsigned lineLength);

// Two lower-case hexadecimal digits per byte, no separators.
QString hexaDecimalRepresentation(const QByteArray& data);

} // namespace NSDataAdditions
