#pragma once

#include <QString>

// The facade announces some changes to other processes ("DefaultUserChanged" when the current user's database
// moves). The notifier over the session bus belongs to a higher layer, which installs it at start-up; until then
// (and in tests that install none) posting does nothing.
class DistributedNotificationPoster {
public:
    virtual ~DistributedNotificationPoster() = default;
    // Delivers the notification, with no object and no user information. Called once the posting thread holds no
    // facade lock (DeferredHookCalls).
    virtual void postDistributedNotification(const QString& name) = 0;
};

// Installs the poster (not owned; it must stay alive while installed) and answers the one it replaces; none
// returns to doing nothing.
DistributedNotificationPoster* setDistributedNotificationPoster(DistributedNotificationPoster* poster);
void postDistributedNotification(const QString& name);
