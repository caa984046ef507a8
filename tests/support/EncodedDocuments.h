#pragma once

#include <QByteArray>
#include <QString>

// XML documents in the encodings other than UTF-8 that a reader must cope with. Both can carry a lone surrogate,
// which no UTF-8 document can.
namespace encoded {

// The document as UTF-16 (little-endian, with a byte-order mark), unit for unit, so that lone surrogates stay in.
inline QByteArray utf16Document(const QString& xml)
{
    QByteArray bytes("\xff\xfe", 2);
    for (const QChar c : xml) {
        bytes.append(static_cast<char>(c.unicode() & 0xff));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

// A UTF-7 document: the declaration, then the body as given (already UTF-7, e.g. "+2AA-" for a lone U+D800).
inline QByteArray utf7Document(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-7\"?>" + body;
}

} // namespace encoded
