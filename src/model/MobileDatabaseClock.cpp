#include "model/MobileDatabaseClock.h"

#include <atomic>
#include <chrono>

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
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
