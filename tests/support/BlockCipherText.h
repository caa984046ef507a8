#pragma once

#include "portable/Blowfish.h"

#include <QByteArray>
#include <QString>

#include <algorithm>

// A text as the phone and handheld editions encipher it, with our Blowfish routines only: the UTF-8 bytes zero-filled
// to whole blocks with at least one zero byte, enciphered under the password's bytes. The test builders write their
// files with it, so that the product's reading is checked against an independent writer.
inline QByteArray blockEncipheredText(const QString& password, const QByteArray& utf8)
{
    QByteArray padded(static_cast<qsizetype>((utf8.size() / 8 + 1) * 8), '\0');
    std::copy(utf8.begin(), utf8.end(), padded.begin());
    BLOWFISH_CTX key{};
    const QByteArray keyBytes = password.toLatin1();
    Blowfish_Init(&key, reinterpret_cast<const std::uint8_t*>(keyBytes.constData()), std::size_t(keyBytes.size()));
    auto* data = reinterpret_cast<std::uint8_t*>(padded.data());
    BlowfishEncryptToBuffer(&key, data, data, static_cast<std::uint16_t>(padded.size()));
    Blowfish_Clear(&key);
    return padded;
}
