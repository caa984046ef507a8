#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class CTSNFileEncrypter;

// Enciphers and deciphers a whole file's bytes in place under a text key: the custom icons of exchange archives
// under the archive's random key, and attachment files under their pass keys. It is the attachment files' own
// cipher (CTSNFileEncrypter), so either side reads what the other wrote under the same key: enciphered data is the
// plain data zero-filled to a whole number of 8-byte blocks, and deciphered data keeps that fill.
//
// Keyed with an empty text it has no key and leaves every buffer as it is.
class TSNFileCrypter {
public:
    // initWithPassword: the key is the text's UTF-8 bytes.
    explicit TSNFileCrypter(const QString& password);
    ~TSNFileCrypter();
    TSNFileCrypter(const TSNFileCrypter&) = delete;
    TSNFileCrypter& operator=(const TSNFileCrypter&) = delete;

    // Enciphers the buffer in place, growing it by the zero bytes that fill its last block; answers the buffer.
    QByteArray& encryptData(QByteArray& data) const;
    // Deciphers the buffer in place; answers the buffer. A trailing partial block cannot have been enciphered
    // here and is dropped, as the attachment store drops it.
    QByteArray& decryptData(QByteArray& data) const;

private:
    std::unique_ptr<const CTSNFileEncrypter> m_cipher; // none without a key
};
