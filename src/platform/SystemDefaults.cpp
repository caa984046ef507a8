#include "platform/SystemDefaults.h"

#include "platform/Paths.h"
#include "platform/PropertyList.h"

#include <QIODevice>

namespace {

// Keys hold no groups here, so the settings map is the property list's top-level dictionary as it stands.
bool readPropertyList(QIODevice& device, QSettings::SettingsMap& map)
{
    const PropertyList::Limits limits;
    if (!device.isSequential() && device.size() > limits.maxBytes)
        return false;
    const QByteArray bytes = device.readAll();
    const QVariant value = PropertyList::read(bytes, nullptr, limits);
    if (value.typeId() != QMetaType::QVariantMap)
        return false;
    map = value.toMap();
    return true;
}

bool writePropertyList(QIODevice& device, const QSettings::SettingsMap& map)
{
    QByteArray bytes;
    return PropertyList::write(QVariant(map), &bytes) && device.write(bytes) == bytes.size();
}

QSettings::Format propertyListFormat()
{
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("plist"), readPropertyList, writePropertyList);
    return format;
}

} // namespace

namespace SystemDefaults {

std::unique_ptr<QSettings> settings()
{
    return std::make_unique<QSettings>(Paths::systemPreferencesFile(), propertyListFormat());
}

QVariant value(const QString& key)
{
    return settings()->value(key);
}

QString stringForKey(const QString& key)
{
    const QVariant stored = value(key);
    return stored.typeId() == QMetaType::QString ? stored.toString() : QString();
}

bool setValue(const QString& key, const QVariant& value)
{
    const auto store = settings();
    if (value.isValid())
        store->setValue(key, value);
    else
        store->remove(key);
    store->sync();
    return store->status() == QSettings::NoError;
}

} // namespace SystemDefaults
