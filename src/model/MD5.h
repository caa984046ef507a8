#pragma once

#include <QByteArray>
#include <QString>

// Digests of texts: MD5 for the cloud client's request check values, SHA-256 for the sQRF password check. Both
// digest the text's UTF-8 bytes up to the first zero character, as the C string the peers digest. Both give an
// empty result if the digest is unavailable (for instance MD5 refused by a FIPS-only crypto configuration).
namespace NSStringMD5 {

// 32 lower-case hexadecimal digits.
QString MD5(const QString& text);
// The raw 32-byte digest; callers Base64-encode it.
QByteArray sha256FromString(const QString& text);

} // namespace NSStringMD5
