#include "model/TessarExtendedString.h"

#include "portable/MacRoman.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace TessarExtendedString {

QString stringWithCCharacters(const char* bytes, unsigned length)
{
    if (bytes == nullptr)
        return QString();
    const void* zero = std::memchr(bytes, 0, length);
    const size_t used = zero ? static_cast<size_t>(static_cast<const char*>(zero) - bytes) : length;
    const std::string_view view(bytes, used);

    // A leading byte-order mark is kept as a character: the text must stand for every byte it was read from.
    QStringDecoder utf8(
        QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8.decode(QByteArrayView(view.data(), static_cast<qsizetype>(view.size())));
    if (!utf8.hasError())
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
        return QString::asprintf("%i bytes", size);
    float x = static_cast<float>(size) / 1024.0f;
    if (x < 1023.0f)
        return QString::asprintf("%1.1f KB", static_cast<double>(x));
    x /= 1024.0f;
    if (x < 1023.0f)
        return QString::asprintf("%1.1f MB", static_cast<double>(x));
    return QString::asprintf("%1.1f GB", static_cast<double>(x / 1024.0f));
}

} // namespace TessarExtendedString
