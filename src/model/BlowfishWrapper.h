#pragma once

#include "portable/Blowfish.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <string>

// Turns text into Blowfish-enciphered bytes and back under a password. Text is zero-filled to the next multiple of
// 8 bytes, with at least one zero byte ending it, so nothing stays in clear; deciphered text ends at the first zero
// byte. Without a password text passes through unchanged. Not for use by two threads at once.
class BlowfishWrapper {
public:
    // Keys the wrapper with the password (initWithPassword); a null or empty one gives a wrapper without key.
    explicit BlowfishWrapper(const QString& password = QString());
    ~BlowfishWrapper();
    BlowfishWrapper(BlowfishWrapper&&) noexcept;
    BlowfishWrapper& operator=(BlowfishWrapper&&) noexcept;
    BlowfishWrapper(const BlowfishWrapper&) = delete;
    BlowfishWrapper& operator=(const BlowfishWrapper&) = delete;

    // Keys the wrapper anew; a null or empty password drops the key.
    void setPassword(const QString& password);

    // The enciphered bytes of the text; empty text gives empty bytes, and without a key the plain bytes.
    QByteArray encryptString(const QString& text) const;
    // The same for a text already in UTF-8 (whatever defaultEncoding says), without a round trip through QString.
    QByteArray encryptUTF8(QByteArrayView utf8) const;
    // The same in the buffer itself: it grows by the zero fill and holds the enciphered bytes, saving a copy per
    // text where many are enciphered one after another.
    void encryptUTF8InPlace(QByteArray& utf8) const;
    // The text of enciphered bytes: UTF-8 up to the first zero byte, or Mac OS Roman when that is not valid UTF-8.
    QString decryptString(const QByteArray& data) const;

    // Whether encryptString takes the text's bytes in the system's C-string encoding rather than UTF-8.
    bool defaultEncoding() const { return m_defaultEncoding; }
    void setDefaultEncoding(bool value) { m_defaultEncoding = value; }

    // True while a key is held.
    bool passEnabled() const { return mpBlowfishCTX != nullptr; }

    // For writers that encipher many values into buffers of their own, with no buffer made per value: the bytes
    // encryptString enciphers for the text (UTF-8, or the C-string encoding under defaultEncoding), written over
    // `bytes`, whose room is reused; and the key schedule (none without a key).
    void textBytes(const QString& text, std::string& bytes) const;
    const BLOWFISH_CTX* keySchedule() const { return mpBlowfishCTX.get(); }

private:
    struct ScheduleDeleter {
        void operator()(BLOWFISH_CTX* ctx) const;
    };

    std::unique_ptr<BLOWFISH_CTX, ScheduleDeleter> mpBlowfishCTX;
    bool m_defaultEncoding = false;
};
