#include "facade/CloudHooks.h"
#include "facade/DeferredHookCalls.h"
#include "facade/IconRegistry.h"
#include "facade/TessarinDataBaseWrapper.h"

#include "platform/AtomicFile.h"
#include "platform/NotificationCenter.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kIconsFolderName = QStringLiteral("Icons");
const QString kCloudSyncIconsFolderName = QStringLiteral("CloudSyncIcons");
const QString kExternalIconCreated = QStringLiteral("ExternalIconCreated");
// Icons are pictures of 48 by 48; list rows show the small built-in ones at 24 by 24.
constexpr int kIconSide = 48;
constexpr int kSmallIconSide = 24;
// Numbers up to this one are searched for a free file before a warning; larger ones are used all the same.
constexpr int kLastExpectedCustomIcon = 20000;
// The number ranges of the small look-up: below the first, built-in icons shown small; below the second, as they are.
constexpr int kFirstUnscaledSmallIcon = 328;
constexpr int kFirstLookedUpSmallIcon = 1000;
constexpr int kFallbackIcon = 24;
// A picture larger than this a side is refused before it is decoded.
constexpr int kLargestImageSide = 8192;

// Decodes the image the reader offers, when its size (read from its header) is within the limit.
std::optional<QImage> readLimited(QImageReader& reader)
{
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kLargestImageSide || size.height() > kLargestImageSide)
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> readImageFile(const QString& path)
{
    QImageReader reader(path);
    return readLimited(reader);
}

std::optional<QImage> readImageData(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    return readLimited(reader);
}

// The picture drawn into a 48 by 48 square: it fills the square along its longer side and is centred along the
// shorter one; the rest stays transparent.
QImage scaledToIcon(const QImage& source)
{
    QImage icon(kIconSide, kIconSide, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    const float width = float(source.width());
    const float height = float(source.height());
    const float rx = std::min(1.0f, width / height);
    const float ry = std::min(1.0f, height / width);
    const QRectF target((1.0f - rx) * float(kIconSide / 2), (1.0f - ry) * float(kIconSide / 2), float(kIconSide) * rx,
        float(kIconSide) * ry);
    QPainter painter(&icon);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, source.convertToFormat(QImage::Format_ARGB32));
    painter.end();
    return icon;
}

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return QByteArray();
    return bytes;
}

QString iconFile(const QString& folder, int number)
{
    return QDir(folder).filePath(QStringLiteral("%1.png").arg(number));
}

// A number is taken by any entry of its name, a link included (even one that leads nowhere).
bool isTaken(const QString& file)
{
    const QFileInfo info(file);
    return info.exists() || info.isSymLink();
}

// The image shown at `side` points along its longer side.
QImage shownAt(QImage image, int side)
{
    if (!image.isNull())
        image.setDevicePixelRatio(qreal(std::max(image.width(), image.height())) / qreal(side));
    return image;
}

// A custom icon number: an integer (or a text holding one) of at least 10001.
std::optional<int> customIconNumber(const QVariant& value)
{
    bool isNumber = false;
    qlonglong number = 0;
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        number = value.toString().toLongLong(&isNumber, 10);
    } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double given = value.toDouble(&isNumber);
        isNumber = isNumber && std::isfinite(given) && std::trunc(given) == given && std::abs(given) < 1e12;
        number = isNumber ? qlonglong(given) : 0;
    } else if (value.canConvert<qlonglong>() && value.typeId() != QMetaType::Bool) {
        number = value.toLongLong(&isNumber);
    }
    if (!isNumber || number < TessarinDataBaseWrapper::kFirstCustomIcon || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(number);
}

} // namespace

QString TessarinDataBaseWrapper::iconsFolder()
{
    const Guard hold = lockFacade();
    FacadeResult found = FacadeResult::NoSuchUser;
    const QString database = databaseFilePathForUser(getDefaultUser(), &found);
    if (found != FacadeResult::Success || database.isEmpty())
        return QString();
    return QFileInfo(database).dir().filePath(kIconsFolderName);
}

QString TessarinDataBaseWrapper::pathToCustomIconFolder()
{
    return iconsFolder();
}

QString TessarinDataBaseWrapper::pathToCustomCloudSyncIconFolder()
{
    const QString icons = iconsFolder();
    return icons.isEmpty() ? QString() : QFileInfo(icons).dir().filePath(kCloudSyncIconsFolderName);
}

bool TessarinDataBaseWrapper::isAcceptableIconImage(const QByteArray& data)
{
    return readImageData(data).has_value();
}

bool TessarinDataBaseWrapper::writeCustomIcon(const QString& folder, int number, const QImage& icon)
{
    const QString file = iconFile(folder, number);
    const QByteArray png = pngBytes(icon);
    if (png.isEmpty() || isTaken(file) || !AtomicFile::write(file, png))
        return false;
    // The next look-up loads the new picture.
    IconRegistry::drop(IconRegistry::iconName(number));
    DeferredHookCalls::runOutsideFacadeLock(
        [number] { NotificationCenter::defaultCenter().post(kExternalIconCreated, number); });
    return true;
}

void TessarinDataBaseWrapper::addCustomIconsFromImages(const QStringList& paths)
{
    const Guard hold = lockFacade();
    const QString folder = iconsFolder();
    if (folder.isEmpty())
        return;
    int number = kFirstCustomIcon;
    if (QFileInfo::exists(folder)) {
        while (isTaken(iconFile(folder, number)))
            ++number;
        if (number > kLastExpectedCustomIcon)
            qWarning("No empty Icon index found. Eother delete Icons or increase the icon index range");
    } else {
        createDirectoryRecursivelyAtPath(folder);
    }
    for (const QString& path : paths) {
        const std::optional<QImage> image = readImageFile(path);
        if (!image)
            continue;
        const QImage icon = scaledToIcon(*image);
        while (isTaken(iconFile(folder, number)))
            ++number;
        // A failed write keeps the number free for the next picture.
        if (!writeCustomIcon(folder, number, icon))
            continue;
        CloudHooks::uploadCustomIconToTheCloudPathFromPath(folder, number);
        ++number;
    }
}

bool TessarinDataBaseWrapper::addCustomIconsFromImage(const QByteArray& data, const QVariant& iconID)
{
    const Guard hold = lockFacade();
    const std::optional<int> number = customIconNumber(iconID);
    const QString folder = iconsFolder();
    if (!number || folder.isEmpty())
        return false;
    if (!QFileInfo::exists(folder))
        createDirectoryRecursivelyAtPath(folder);
    const std::optional<QImage> image = readImageData(data);
    if (!image)
        return false;
    return writeCustomIcon(folder, *number, scaledToIcon(*image));
}

std::optional<QImage> TessarinDataBaseWrapper::loadCustomIcon(int number)
{
    const QString name = IconRegistry::iconName(number);
    if (std::optional<QImage> entered = IconRegistry::entered(name))
        return entered;
    const QString folder = iconsFolder();
    if (folder.isEmpty())
        return std::nullopt;
    std::optional<QImage> image = readImageFile(iconFile(folder, number));
    if (image)
        IconRegistry::enter(name, *image);
    return image;
}

QImage TessarinDataBaseWrapper::getImageFromIconIndex(int number)
{
    const Guard hold = lockFacade();
    std::optional<QImage> image;
    if (number < kFirstCustomIcon)
        image = IconRegistry::image(IconRegistry::iconName(number));
    else if (!(image = loadCustomIcon(number)))
        image = IconRegistry::image(IconRegistry::iconName(kFallbackIcon));
    return shownAt(image.value_or(QImage()), kIconSide);
}

QImage TessarinDataBaseWrapper::getSmallImageFromIconIndex(int number)
{
    const Guard hold = lockFacade();
    if (number < kFirstUnscaledSmallIcon)
        return shownAt(IconRegistry::image(IconRegistry::iconName(number)).value_or(QImage()), kSmallIconSide);
    if (number < kFirstLookedUpSmallIcon)
        return IconRegistry::image(IconRegistry::iconName(number)).value_or(QImage());
    std::optional<QImage> image = loadCustomIcon(number);
    if (!image)
        image = IconRegistry::image(IconRegistry::iconName(kFallbackIcon));
    return image.value_or(QImage());
}

std::optional<QImage> TessarinDataBaseWrapper::getCustomIcon(int number)
{
    const Guard hold = lockFacade();
    if (number < kFirstCustomIcon)
        return std::nullopt;
    const std::optional<QImage> image = loadCustomIcon(number);
    if (!image)
        return std::nullopt;
    return shownAt(*image, kIconSide);
}

QList<QImage> TessarinDataBaseWrapper::getExternalIcons(QStringList* names)
{
    const Guard hold = lockFacade();
    QList<QImage> icons;
    const QString folder = iconsFolder();
    if (folder.isEmpty() || !QFileInfo::exists(folder))
        return icons;
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        const std::optional<QImage> image = readImageFile(entry.absoluteFilePath());
        if (!image)
            continue;
        const QString name = QStringLiteral("Icon%1").arg(entry.completeBaseName());
        IconRegistry::enter(name, *image);
        icons.append(*image);
        if (names)
            names->append(name);
    }
    return icons;
}

QImage TessarinDataBaseWrapper::imageFromCGImageRef(const QImage& image)
{
    QImage copy(image.size(), QImage::Format_ARGB32_Premultiplied);
    copy.fill(Qt::transparent);
    QPainter painter(&copy);
    painter.drawImage(QPoint(0, 0), image);
    painter.end();
    return copy;
}
