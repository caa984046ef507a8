#pragma once

#include <QByteArray>
#include <QString>

#include <openssl/crypto.h>

// Holds the zero-terminated UTF-8 copy of a text for the record database file code, which takes 8-bit strings.
// The pointer from cString() stays valid as long as the holder lives; keep the holder for the whole operation.
// A text with a zero character ends there as a C string. The texts are field values bound for item bodies,
// passwords among them, so the copy is wiped when the holder ends.
class CTessarString {
public:
    explicit CTessarString(const QString& text)
        : m_cString(text.toUtf8())
    {
    }
    ~CTessarString()
    {
        // The copy is never shared, so wiping it in place touches no other array.
        if (!m_cString.isEmpty())
            OPENSSL_cleanse(m_cString.data(), static_cast<std::size_t>(m_cString.size()));
    }
    CTessarString(const CTessarString&) = delete;
    CTessarString& operator=(const CTessarString&) = delete;

    const char* cString() const { return m_cString.constData(); }

private:
    QByteArray m_cString;
};
