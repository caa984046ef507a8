#include "editors/RecentRecordDefaults.h"

#include "facade/StoredItemKeys.h"
#include "platform/SystemDefaults.h"

void forgetRecentRecordChoice(const QString& key, const QString& deletedUID)
{
    if (!deletedUID.isEmpty() && SystemDefaults::stringForKey(key) == deletedUID)
        (void)SystemDefaults::setValue(key, kUnfiledUIDText);
}
