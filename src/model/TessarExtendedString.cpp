#include "model/TessarExtendedString.h"

#include "model/CountedText.h"
#include "portable/MacRoman.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace TessarExtendedString {

QString utf8Text(QByteArrayView bytes, bool* valid)
{
    QStringDecoder utf8(
        QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (valid)
        *valid = !utf8.hasError();
    return text;
}

QString stringWithCCharacters(const char* bytes, unsigned length)
{
    if (bytes == nullptr)
        return QString();
    const void* zero = std::memchr(bytes, 0, length);
    const size_t used = zero ? static_cast<size_t>(static_cast<const char*>(zero) - bytes) : length;
    const std::string_view view(bytes, used);

    bool valid = false;
    const QString text = utf8Text(QByteArrayView(view.data(), static_cast<qsizetype>(view.size())), &valid);
    if (valid)
        return text.isNull() ? QStringLiteral("") : text;
    return QString::fromStdU16String(MacRoman::decode(view));
}

QString stringWithInternationalCharacters(const char* bytes)
{
    if (bytes == nullptr)
        return QString();
    return stringWithCCharacters(bytes, static_cast<unsigned>(std::min<size_t>(std::strlen(bytes), UINT32_MAX)));
}

QString stringFromFileSize(std::int32_t size)
{
    if (size < 1023)
        return CountedText::counted(size, QStringLiteral("byte"), QStringLiteral("bytes"));
    float x = static_cast<float>(size) / 1024.0f;
    if (x < 1023.0f)
        return QString::asprintf("%1.1f KB", static_cast<double>(x));
    x /= 1024.0f;
    if (x < 1023.0f)
        return QString::asprintf("%1.1f MB", static_cast<double>(x));
    return QString::asprintf("%1.1f GB", static_cast<double>(x / 1024.0f));
}

} // namespace TessarExtendedString
