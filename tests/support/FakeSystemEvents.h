#pragma once

#include "platform/SystemEvents.h"

// System power events sent by the test, installed as the shared source while it lives.
class FakeSystemEvents : public SystemEvents {
public:
    FakeSystemEvents() { setSharedForTesting(this); }
    ~FakeSystemEvents() override { setSharedForTesting(nullptr); }

    void releaseShutdownDelay() override { ++releases; }
    void powerOff() { Q_EMIT willPowerOff(); }
    void sleep() { Q_EMIT willSleep(); }
    void wake() { Q_EMIT didWake(); }

    int releases = 0;
};
