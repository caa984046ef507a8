// The value encoding of the handheld sync file: enciphered texts as upper-case hexadecimal.
#include "sync/TSNBlackBerryXMLParser.h"

#include "portable/Blowfish.h"
#include "portable/HexBytes.h"

#include <openssl/crypto.h>

#include <string>

QString TSNBlackBerryXMLParser::encryptedStringForString(const QString& text, const BlowfishWrapper& cipher)
{
    const qsizetype textBytes = text.toUtf8().size();
    if (textBytes == 0)
        return QString();
    QByteArray enciphered = cipher.encryptString(text);
    // The handhelds write one block per started 8 bytes: a text of whole blocks loses its all-zero last block.
    const qsizetype kept = ((textBytes + qsizetype(kBlowfishBlockSize) - 1) / qsizetype(kBlowfishBlockSize))
        * qsizetype(kBlowfishBlockSize);
    std::string digits;
    WriteHexBytes(digits, reinterpret_cast<const std::uint8_t*>(enciphered.constData()),
        static_cast<std::size_t>(std::min(kept, enciphered.size())), false);
    OPENSSL_cleanse(enciphered.data(), static_cast<std::size_t>(enciphered.size()));
    return QString::fromLatin1(digits.data(), qsizetype(digits.size()));
}

QString TSNBlackBerryXMLParser::decriptedStringForString(const QString& value, const BlowfishWrapper& cipher)
{
    const QByteArray digits = value.toLatin1();
    std::string bytes;
    ReadHexBytes(digits.constData(), digits.constData() + digits.size(), bytes);
    const QString text = cipher.decryptString(QByteArray(bytes.data(), qsizetype(bytes.size())));
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return text;
}
