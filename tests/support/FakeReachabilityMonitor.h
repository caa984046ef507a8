#pragma once

#include "platform/ReachabilityMonitor.h"

#include <atomic>

// A reachability monitor whose state the test sets, and which reports when told to. The cloud client's threads ask
// for the state at once (a pass's queue worker and upload thread), so the state and the count are atomic.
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

    std::atomic<Status> status{Status::Reachable};
    bool notifying = false;
    int starts = 0;
    mutable std::atomic<int> statusRequests{0};
};
