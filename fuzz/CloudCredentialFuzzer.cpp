// Arbitrary bytes as an enciphered credential field of a cloud answer: as the field's text itself, and as the
// enciphered bytes it would carry in Base64. A first byte with its high bit set repeats the input past 16 KiB, so
// long fields are read too. Whatever text comes out, enciphered and deciphered again, is the same text.

#include "FuzzSupport.h"

#include "cloud/CredentialCipher.h"

#include <QByteArray>
#include <QString>

namespace {

constexpr qsizetype kCloudCredentialLongField = 16 * 1024 + 8;

void cloudCredentialDecipher(const CredentialCipher& cipher, const QString& field)
{
    const QString text = cipher.decipher(field);
    FUZZ_REQUIRE(cipher.decipher(cipher.encipher(text)) == text);
    // The C-string form may read back differently (its bytes can also be UTF-8), but never breaks a rule.
    (void)cipher.decipher(cipher.encipher(text, CredentialCipher::Encoding::DefaultCString));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const CredentialCipher cipher = *CredentialCipher::withKey(QString::fromLatin1(fuzz::kCloudCredentialKey));
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!bytes.isEmpty() && (static_cast<unsigned char>(bytes.front()) & 0x80) != 0) {
        const QByteArray piece = bytes;
        while (bytes.size() < kCloudCredentialLongField)
            bytes += piece;
    }
    cloudCredentialDecipher(cipher, QString::fromLatin1(bytes));
    cloudCredentialDecipher(cipher, QString::fromLatin1(bytes.toBase64()));
    return 0;
}
