#include "model/MobileDatabaseClock.h"

#include "model/ObjectTexts.h"

#include <atomic>

namespace {

std::atomic<MobileDatabaseClock*> gClock{nullptr};

} // namespace

MobileDatabaseClock* setMobileDatabaseClock(MobileDatabaseClock* clock)
{
    return gClock.exchange(clock);
}

double currentTimestamp()
{
    if (MobileDatabaseClock* clock = gClock.load())
        return clock->getCurrentTimestamp();
    // Milliseconds, as every other stamp the objects take from the system clock.
    return ObjectTexts::systemTimestamp();
}
