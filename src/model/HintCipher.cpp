#include "model/HintCipher.h"

#include "model/TessarExtendedString.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace {

struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

QByteArray runBlocks(const HintCipher::Key& key, QByteArrayView blocks, bool encipher)
{
    const qsizetype length = blocks.size() - blocks.size() % HintCipher::kBlockSize;
    QByteArray out(length, '\0');
    if (length == 0)
        return out;
    std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> context(EVP_CIPHER_CTX_new());
    int written = 0;
    int finished = 0;
    const bool ok = context
        && EVP_CipherInit_ex(context.get(), EVP_aes_128_ecb(), nullptr, key.data(), nullptr, encipher ? 1 : 0) == 1
        && EVP_CIPHER_CTX_set_padding(context.get(), 0) == 1
        && EVP_CipherUpdate(context.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
               reinterpret_cast<const unsigned char*>(blocks.data()), static_cast<int>(length))
            == 1
        && EVP_CipherFinal_ex(context.get(), reinterpret_cast<unsigned char*>(out.data()) + written, &finished) == 1
        && written + finished == length;
    if (!ok) {
        OPENSSL_cleanse(out.data(), static_cast<std::size_t>(out.size()));
        return QByteArray();
    }
    return out;
}

void wipe(QByteArray& bytes)
{
    // Only arrays this file made and never shared are wiped, so no other array is touched.
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

namespace HintCipher {

Key keyFromAnswer(const QString& answer)
{
    QByteArray bytes = answer.toUtf8();
    Key key{};
    std::copy_n(bytes.constData(), std::min<qsizetype>(bytes.size(), kBlockSize), key.begin());
    wipe(bytes);
    return key;
}

QByteArray encipherBlocks(const Key& key, QByteArrayView blocks)
{
    return runBlocks(key, blocks, true);
}

QByteArray decipherBlocks(const Key& key, QByteArrayView blocks)
{
    return runBlocks(key, blocks, false);
}

QByteArray encipherText(const QString& text, const QString& answer)
{
    Key key = keyFromAnswer(answer);
    QByteArray plain = text.toUtf8();
    // At least one zero byte, up to the next whole block.
    plain.append(kBlockSize - plain.size() % kBlockSize, '\0');
    QByteArray enciphered = encipherBlocks(key, plain);
    wipe(plain);
    OPENSSL_cleanse(key.data(), key.size());
    return enciphered;
}

QString decipherText(const QByteArray& data, const QString& answer)
{
    Key key = keyFromAnswer(answer);
    QByteArray plain = decipherBlocks(key, data);
    OPENSSL_cleanse(key.data(), key.size());
    const qsizetype end = plain.indexOf('\0');
    const QString text =
        TessarExtendedString::utf8Text(QByteArrayView(plain.constData(), end < 0 ? plain.size() : end));
    wipe(plain);
    return text;
}

} // namespace HintCipher
