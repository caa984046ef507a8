#include "facade/DistributedNotificationPoster.h"

#include "facade/DeferredHookCalls.h"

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
    DeferredHookCalls::runOutsideFacadeLock([name] {
        if (DistributedNotificationPoster* poster = gPoster.load())
            poster->postDistributedNotification(name);
    });
}
