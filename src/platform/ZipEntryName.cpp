#include "platform/ZipEntryName.h"

#include "platform/SafePath.h"
#include "platform/ZipArchive.h"
#include "portable/MacRoman.h"

#include <QStringDecoder>

namespace {

bool hasDrivePrefix(const QString& name)
{
    return name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).unicode() < 0x80 && name.at(0).isLetter();
}

bool hasControlCharacter(const QString& name)
{
    for (const QChar ch : name) {
        if (ch.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

} // namespace

namespace ZipEntryName {

QString decode(const QByteArray& rawName)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(rawName);
    if (!utf8.hasError())
        return text;
    const std::u16string roman =
        MacRoman::decode(std::string_view(rawName.constData(), static_cast<std::size_t>(rawName.size())));
    return QString::fromStdU16String(roman);
}

bool isFolderEntry(const QByteArray& rawName)
{
    return rawName.endsWith('/');
}

QStringList safeComponents(const QByteArray& rawName)
{
    // Longer than any path the system takes: refused before it costs a walk through thousands of folders.
    if (rawName.size() > kMaxNameBytes)
        return {};
    QString name = decode(rawName);
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || hasDrivePrefix(name)
        || hasControlCharacter(name))
        return {};
    if (name.endsWith(QLatin1Char('/')))
        name.chop(1);
    const QStringList components = name.split(QLatin1Char('/'));
    for (const QString& component : components) {
        // An empty component ("a//b", or "/" alone) would name the folder above it; one starting with ":" is read by
        // Qt as a resource path.
        if (!SafePath::isSafeName(component))
            return {};
    }
    return components;
}

} // namespace ZipEntryName

namespace ZipArchive {

bool isSafeEntryName(const QByteArray& rawName)
{
    return !ZipEntryName::safeComponents(rawName).isEmpty();
}

} // namespace ZipArchive
