#pragma once

#include "platform/ServicePublisher.h"

#include <memory>

// The publisher over the Avahi client library, its callbacks on an AvahiThreadedPoll of its own. A name collision
// takes the next alternative name; a daemon that cannot be reached is reported as absent, not as a failure.
class AvahiServicePublisher final : public ServicePublisher {
public:
    AvahiServicePublisher();
    ~AvahiServicePublisher() override;
    AvahiServicePublisher(const AvahiServicePublisher&) = delete;
    AvahiServicePublisher& operator=(const AvahiServicePublisher&) = delete;

    void publish(const Service& service, ReportFunction report) override;
    void unpublish() override;

    struct State;

private:
    std::unique_ptr<State> m_state;
};
