#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>

// Texts from the 8-bit strings of the record database file, and human-readable file sizes.
namespace TessarExtendedString {

// The bytes read as UTF-8, a leading byte-order mark kept as a character (QString::fromUtf8 drops it, and a stored or
// exchanged text must read back as it was written). Malformed sequences become U+FFFD; `valid`, when given, tells
// whether there were none. Every stored or exchanged text is decoded through this.
QString utf8Text(QByteArrayView bytes, bool* valid = nullptr);

// The bytes up to `length` or the first zero byte, whichever comes first, read as UTF-8; bytes that are not valid
// UTF-8 are read as Mac OS Roman instead, so no byte is lost. A null pointer gives a null text.
QString stringWithCCharacters(const char* bytes, unsigned length);
// The same for a zero-terminated string.
QString stringWithInternationalCharacters(const char* bytes);

// "1 byte", "%i bytes" below 1023, else KB, MB or GB with one decimal (1023 bytes already show as "1.0 KB").
QString stringFromFileSize(std::int32_t size);

} // namespace TessarExtendedString
