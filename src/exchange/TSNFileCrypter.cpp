#include "exchange/TSNFileCrypter.h"

#include "portable/CTSNFileEncrypter.h"

#include <cstring>

namespace {

std::uint8_t* bytesOf(QByteArray& data)
{
    return reinterpret_cast<std::uint8_t*>(data.data());
}

} // namespace

TSNFileCrypter::TSNFileCrypter(const QString& password)
{
    if (password.isEmpty())
        return;
    QByteArray key = password.toUtf8();
    m_cipher = std::make_unique<const CTSNFileEncrypter>(
        std::string_view(key.constData(), static_cast<std::size_t>(key.size())));
    key.fill('\0');
}

TSNFileCrypter::~TSNFileCrypter() = default;

QByteArray& TSNFileCrypter::encryptData(QByteArray& data) const
{
    if (!m_cipher || data.isEmpty())
        return data;
    const qsizetype length = data.size();
    const qsizetype remainder = length % qsizetype(kBlowfishBlockSize);
    if (remainder != 0) {
        const qsizetype fill = qsizetype(kBlowfishBlockSize) - remainder;
        data.resize(length + fill);
        std::memset(data.data() + length, 0, static_cast<std::size_t>(fill));
    }
    m_cipher->CipherWholeBlocks(bytesOf(data), static_cast<std::size_t>(data.size()), true);
    return data;
}

QByteArray& TSNFileCrypter::decryptData(QByteArray& data) const
{
    if (!m_cipher || data.isEmpty())
        return data;
    data.truncate(data.size() - data.size() % qsizetype(kBlowfishBlockSize));
    m_cipher->CipherWholeBlocks(bytesOf(data), static_cast<std::size_t>(data.size()), false);
    return data;
}
