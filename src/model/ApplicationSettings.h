#pragma once

#include <QString>
#include <QStringList>

class TKUserDefaults;

// The application settings that the Settings screen and the Options window both show, each with the value it has
// until a person changes it. Every window fills its controls from here, so all of them show what is stored, and a
// setting never stored shows (and is saved as) its first-run value rather than off.
namespace ApplicationSettings {

// The keys, each once: RunOnStartUp, PlaySoundOnLockAndUnlock, ClearClipBoard, ClearClipBoardTime,
// ClearClipBoardAtExit, ClearClipBoardAfterTime, ClearFiltersOnExit.
QStringList keys();
// The value a key has before anything is stored for it (0 for a key not in the list).
int firstRunValue(const QString& key);
// The stored integer, or the first-run value when none is stored.
int value(const TKUserDefaults& store, const QString& key);
inline bool isOn(const TKUserDefaults& store, const QString& key)
{
    return value(store, key) != 0;
}
// Stores every key's first-run value.
void storeFirstRunValues(TKUserDefaults& store);
// Stores the first-run value of every key that has none stored yet; stored values stay. "RunOnStartUp" is left
// alone: its presence says the first-run defaults have run, and they still have to.
void storeMissingValues(TKUserDefaults& store);

} // namespace ApplicationSettings
