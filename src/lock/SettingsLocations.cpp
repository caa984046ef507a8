#include "lock/SettingsLocations.h"

#include "facade/DistributedNotificationPoster.h"
#include "facade/UserPreferenceKeys.h"

void SettingsLocations::keepStoredLocations()
{
    postDistributedNotification(kDefaultUserChangedNotification);
}
