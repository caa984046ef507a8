// The text cipher's decipher of arbitrary bytes, with and without a key. Whatever text comes out, enciphered and
// deciphered again, is the same text.

#include "FuzzSupport.h"

#include "model/BlowfishWrapper.h"

#include <QByteArray>
#include <QString>

namespace {

void decipher(const BlowfishWrapper& cipher, const QByteArray& bytes)
{
    const QString text = cipher.decryptString(bytes);
    FUZZ_REQUIRE(cipher.decryptString(cipher.encryptString(text)) == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const BlowfishWrapper keyed{QString::fromLatin1(fuzz::kPassword)};
    static const BlowfishWrapper plain;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    decipher(keyed, bytes);
    decipher(plain, bytes);
    return 0;
}
