#include "widgets/Bundle.h"

#include "platform/PropertyList.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>

#include <mutex>

namespace {

// Every resource file by its file name; the first in the walk wins when two folders hold the same name.
const QHash<QString, QString>& resourceFiles()
{
    static const QHash<QString, QString> files = [] {
        QHash<QString, QString> found;
        QDirIterator walk(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString path = walk.next();
            const QString name = walk.fileName();
            if (!found.contains(name))
                found.insert(name, path);
        }
        return found;
    }();
    return files;
}

} // namespace

namespace Bundle {

QString pathForResource(const QString& name, const QString& type)
{
    if (name.isEmpty())
        return {};
    return resourceFiles().value(type.isEmpty() ? name : name + QLatin1Char('.') + type);
}

QImage imageNamed(const QString& name)
{
    // Decoded once: the windows ask for the same few pictures many times (every dot of every pattern grid, every
    // toolbar button), and the resources never change. Images are shared until a caller changes its copy.
    static std::mutex lock;
    static QHash<QString, QImage> decoded;
    {
        const std::lock_guard<std::mutex> hold(lock);
        if (const auto found = decoded.constFind(name); found != decoded.constEnd())
            return *found;
    }
    static const char* const kImageTypes[] = {"png", "tiff", "tif", "jpg", "jpeg", "gif", "bmp", "ppm", "ico"};
    QString path = pathForResource(name, QString());
    for (const char* type : kImageTypes) {
        if (!path.isEmpty())
            break;
        path = pathForResource(name, QString::fromLatin1(type));
    }
    const QImage image = path.isEmpty() ? QImage() : QImage(path);
    const std::lock_guard<std::mutex> hold(lock);
    return *decoded.insert(name, image);
}

QVariant propertyListNamed(const QString& name)
{
    const QString path = pathForResource(name, QStringLiteral("plist"));
    if (path.isEmpty())
        return {};
    return PropertyList::readFile(path);
}

} // namespace Bundle
