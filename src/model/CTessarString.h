#pragma once

#include <QByteArray>
#include <QString>

// Holds the zero-terminated UTF-8 copy of a text for the record database file code, which takes 8-bit strings.
// The pointer from cString() stays valid as long as the holder lives; keep the holder for the whole operation.
// A text with a zero character ends there as a C string.
class CTessarString {
public:
    explicit CTessarString(const QString& text)
        : m_cString(text.toUtf8())
    {
    }

    const char* cString() const { return m_cString.constData(); }

private:
    QByteArray m_cString;
};
