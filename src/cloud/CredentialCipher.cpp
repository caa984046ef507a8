#include "cloud/CredentialCipher.h"

#include "model/NSDataAdditions.h"
#include "platform/CloudSettings.h"

std::optional<CredentialCipher> CredentialCipher::withKey(const QString& key)
{
    if (!CloudSettings::isAcceptableCredentialKey(key))
        return std::nullopt;
    return CredentialCipher(key);
}

CredentialCipher::CredentialCipher(const QString& key)
    : m_wrapper(key)
{
}

QString CredentialCipher::encipher(const QString& text, Encoding encoding) const
{
    if (text.isEmpty())
        return QString();
    m_wrapper.setDefaultEncoding(encoding == Encoding::DefaultCString);
    QByteArray enciphered = m_wrapper.encryptString(text);
    const QString field = NSDataAdditions::base64Encoding(enciphered);
    enciphered.fill('\0');
    return field;
}

QString CredentialCipher::decipher(const QString& field) const
{
    const QByteArray enciphered = NSDataAdditions::dataWithBase64EncodedString(field);
    if (enciphered.isEmpty())
        return QString();
    return m_wrapper.decryptString(enciphered);
}

QString CredentialCipher::plainField(const QString& text)
{
    return NSDataAdditions::base64Encoding(text.toUtf8());
}
