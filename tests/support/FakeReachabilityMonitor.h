#pragma once

#include "platform/ReachabilityMonitor.h"

// A reachability monitor whose state the test sets, and which reports when told to.
class FakeReachabilityMonitor : public ReachabilityMonitor {
public:
    bool startNotifier() override
    {
        if (notifying)
            return false;
        notifying = true;
        ++starts;
        return true;
    }
    void stopNotifier() override { notifying = false; }
    bool isNotifying() const override { return notifying; }
    Status currentReachabilityStatus() const override
    {
        ++statusRequests;
        return status;
    }

    // Sets the state and, while notifications are on, reports the change.
    void change(Status newStatus)
    {
        status = newStatus;
        if (notifying)
            Q_EMIT reachabilityChanged();
    }

    Status status = Status::Reachable;
    bool notifying = false;
    int starts = 0;
    mutable int statusRequests = 0;
};
