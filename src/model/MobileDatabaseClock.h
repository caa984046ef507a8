#pragma once

// The record, type and category objects take "now" from the mobile database's clock, so that times stamped here
// and in the mobile database agree. The mobile database belongs to a higher layer, which installs its clock at
// start-up; until then the system clock serves.
class MobileDatabaseClock {
public:
    virtual ~MobileDatabaseClock() = default;
    // The current moment in seconds since 1970-01-01 UTC; never fails.
    virtual double getCurrentTimestamp() = 0;
};

// Installs the clock (not owned; it must stay alive while installed) and answers the one it replaces; none
// returns to the system clock.
MobileDatabaseClock* setMobileDatabaseClock(MobileDatabaseClock* clock);

// The installed clock's time, or the system clock's.
double currentTimestamp();
