#include "facade/DistributedNotificationPoster.h"

#include <atomic>

namespace {

std::atomic<DistributedNotificationPoster*> gPoster{nullptr};

} // namespace

DistributedNotificationPoster* setDistributedNotificationPoster(DistributedNotificationPoster* poster)
{
    return gPoster.exchange(poster);
}

void postDistributedNotification(const QString& name)
{
    if (DistributedNotificationPoster* poster = gPoster.load())
        poster->postDistributedNotification(name);
}
