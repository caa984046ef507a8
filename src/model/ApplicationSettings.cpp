#include "model/ApplicationSettings.h"

#include "model/SettingsKeys.h"
#include "model/TKUserDefaults.h"

#include <QVariant>

namespace {

struct ApplicationSettingDefault {
    const QString& key;
    int value;
};

// Clipboard clearing is on, at exit, with one minute offered for clearing after a while.
const ApplicationSettingDefault kApplicationSettingDefaults[] = {
    {SettingsKeys::kRunOnStartUp, 0},
    {SettingsKeys::kPlaySoundOnLockAndUnlock, 1},
    {SettingsKeys::kClearClipBoard, 1},
    {SettingsKeys::kClearClipBoardTime, 1},
    {SettingsKeys::kClearClipBoardAtExit, 1},
    {SettingsKeys::kClearClipBoardAfterTime, 0},
    {SettingsKeys::kClearFiltersOnExit, 1},
};

} // namespace

namespace ApplicationSettings {

QStringList keys()
{
    QStringList all;
    for (const ApplicationSettingDefault& setting : kApplicationSettingDefaults)
        all << setting.key;
    return all;
}

int firstRunValue(const QString& key)
{
    for (const ApplicationSettingDefault& setting : kApplicationSettingDefaults)
        if (setting.key == key)
            return setting.value;
    return 0;
}

int value(const TKUserDefaults& store, const QString& key)
{
    const QVariant stored = store.objectForKey(key);
    return stored.isValid() ? stored.toInt() : firstRunValue(key);
}

void storeFirstRunValues(TKUserDefaults& store)
{
    for (const ApplicationSettingDefault& setting : kApplicationSettingDefaults)
        store.setValue(setting.value, setting.key);
    store.synchronize();
}

void storeMissingValues(TKUserDefaults& store)
{
    bool stored = false;
    for (const ApplicationSettingDefault& setting : kApplicationSettingDefaults) {
        if (setting.key != SettingsKeys::kRunOnStartUp && !store.objectForKey(setting.key).isValid()) {
            store.setValue(setting.value, setting.key);
            stored = true;
        }
    }
    if (stored)
        store.synchronize();
}

} // namespace ApplicationSettings
