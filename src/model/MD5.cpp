#include "model/MD5.h"

#include <openssl/evp.h>

namespace NSStringMD5 {

namespace {

QByteArray digest(const QString& text, const EVP_MD* type)
{
    QByteArray bytes = text.toUtf8();
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);

    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (type == nullptr
        || EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), md, &length, type, nullptr) != 1)
        return {};
    return QByteArray(reinterpret_cast<const char*>(md), static_cast<qsizetype>(length));
}

} // namespace

QString MD5(const QString& text)
{
    return QString::fromLatin1(digest(text, EVP_md5()).toHex());
}

QByteArray sha256FromString(const QString& text)
{
    return digest(text, EVP_sha256());
}

} // namespace NSStringMD5
