#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>

// The cipher of the master password's hint and of its question: AES-128 on single 16-byte blocks, each block on its
// own (no chaining, no initialisation vector), the stored format of hints. The key is the answer's UTF-8 bytes, cut
// to 16 bytes or zero-filled to 16, so only the first 16 bytes of an answer count. A text is enciphered as its UTF-8
// bytes zero-filled to the next multiple of 16 with at least one zero byte (n bytes give n / 16 + 1 blocks), and
// deciphered text ends at its first zero byte. Keys and clear copies are wiped after use.
namespace HintCipher {

inline constexpr int kBlockSize = 16;
using Key = std::array<std::uint8_t, kBlockSize>;

// The key an answer gives.
Key keyFromAnswer(const QString& answer);

QByteArray encipherText(const QString& text, const QString& answer);
// Every whole block of the buffer is deciphered (a shorter tail is ignored); the text ends at the first zero byte
// and is read as UTF-8. A wrong answer gives unreadable text, not an error.
QString decipherText(const QByteArray& data, const QString& answer);

// The block cipher itself on whole blocks (a tail shorter than a block is dropped); empty on a failure.
QByteArray encipherBlocks(const Key& key, QByteArrayView blocks);
QByteArray decipherBlocks(const Key& key, QByteArrayView blocks);

} // namespace HintCipher
