#include "facade/IconRegistry.h"

#include <QHash>
#include <QSet>

#include <mutex>

namespace {

struct Registry {
    std::mutex lock;
    QHash<QString, QImage> images;
    // Names no resource has: a list of many records with such an icon must not look for the file at every paint.
    QSet<QString> missing;
};

Registry& registry()
{
    static Registry shared;
    return shared;
}

} // namespace

namespace IconRegistry {

QString iconName(int number)
{
    return QStringLiteral("Icon%1").arg(number);
}

std::optional<QImage> entered(const QString& name)
{
    Registry& table = registry();
    const std::lock_guard<std::mutex> hold(table.lock);
    const auto found = table.images.constFind(name);
    if (found == table.images.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<QImage> image(const QString& name)
{
    Registry& table = registry();
    {
        const std::lock_guard<std::mutex> hold(table.lock);
        if (const auto found = table.images.constFind(name); found != table.images.constEnd())
            return *found;
        if (table.missing.contains(name))
            return std::nullopt;
    }
    // Decoded outside the lock; an image entered meanwhile under the name wins.
    const QImage resource(QStringLiteral(":/icons/%1.png").arg(name));
    const std::lock_guard<std::mutex> hold(table.lock);
    if (const auto found = table.images.constFind(name); found != table.images.constEnd())
        return *found;
    if (resource.isNull()) {
        table.missing.insert(name);
        return std::nullopt;
    }
    return *table.images.insert(name, resource);
}

void enter(const QString& name, const QImage& image)
{
    Registry& table = registry();
    const std::lock_guard<std::mutex> hold(table.lock);
    table.images.insert(name, image);
    table.missing.remove(name);
}

void drop(const QString& name)
{
    Registry& table = registry();
    const std::lock_guard<std::mutex> hold(table.lock);
    table.images.remove(name);
    table.missing.remove(name);
}

} // namespace IconRegistry
