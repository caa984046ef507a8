#pragma once

#include "model/BlowfishWrapper.h"

#include <QString>

#include <optional>

// The cipher of the credential fields of cloud requests and answers: the text's bytes (UTF-8, or the system's
// C-string encoding where a request says so, UTF-8 when the text does not fit it) zero-filled to the next multiple
// of 8 with at least one zero byte, Blowfish ECB under the credential key, then Base64 on one line. An empty text is
// the empty field. Deciphering reads the Base64 leniently (line breaks and stray characters are skipped), drops a
// tail shorter than a block and ends the text at the first zero byte. Plain fields are Base64 of UTF-8 only.
// The key is never shown or logged. Not for use by two threads at once.
class CredentialCipher {
public:
    enum class Encoding { Utf8, DefaultCString };

    // A cipher under the key, or none when the key is not 16 printable ASCII characters.
    static std::optional<CredentialCipher> withKey(const QString& key);

    QString encipher(const QString& text, Encoding encoding = Encoding::Utf8) const;
    QString decipher(const QString& field) const;

    // The plain form of a field: Base64 of the text's UTF-8 bytes.
    static QString plainField(const QString& text);

private:
    explicit CredentialCipher(const QString& key);

    // Each encipher sets the encoding it needs.
    mutable BlowfishWrapper m_wrapper;
};
