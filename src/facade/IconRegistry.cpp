#include "facade/IconRegistry.h"

#include <QHash>

#include <mutex>

namespace {

struct Registry {
    std::mutex lock;
    QHash<QString, QImage> images;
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
    if (std::optional<QImage> found = entered(name))
        return found;
    // Decoded outside the lock; an image entered meanwhile under the name wins.
    const QImage resource(QStringLiteral(":/icons/%1.png").arg(name));
    if (resource.isNull())
        return std::nullopt;
    Registry& table = registry();
    const std::lock_guard<std::mutex> hold(table.lock);
    if (const auto found = table.images.constFind(name); found != table.images.constEnd())
        return *found;
    return *table.images.insert(name, resource);
}

void enter(const QString& name, const QImage& image)
{
    Registry& table = registry();
    const std::lock_guard<std::mutex> hold(table.lock);
    table.images.insert(name, image);
}

void drop(const QString& name)
{
    Registry& table = registry();
    const std::lock_guard<std::mutex> hold(table.lock);
    table.images.remove(name);
}

} // namespace IconRegistry
