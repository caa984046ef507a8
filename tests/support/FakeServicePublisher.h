#pragma once

#include "platform/ServicePublisher.h"

#include <mutex>
#include <vector>

// Records every publication and withdrawal, installed while it lives, and answers each publication with the
// scripted outcome at once.
class FakeServicePublisher : public ServicePublisher {
public:
    FakeServicePublisher() { m_previous = ServicePublisher::install(this); }
    ~FakeServicePublisher() override { ServicePublisher::install(m_previous); }
    FakeServicePublisher(const FakeServicePublisher&) = delete;
    FakeServicePublisher& operator=(const FakeServicePublisher&) = delete;

    void publish(const Service& service, ReportFunction report) override
    {
        Report answer;
        {
            std::lock_guard lock(m_mutex);
            m_published.push_back(service);
            m_isPublished = outcome.outcome == Outcome::Published;
            answer = outcome;
            if (answer.name.isEmpty())
                answer.name = service.name.isEmpty() ? QStringLiteral("desktop") : service.name;
        }
        if (report)
            report(answer);
    }
    void unpublish() override
    {
        std::lock_guard lock(m_mutex);
        ++m_unpublished;
        m_isPublished = false;
    }

    std::vector<Service> published() const
    {
        std::lock_guard lock(m_mutex);
        return m_published;
    }
    int unpublishCount() const
    {
        std::lock_guard lock(m_mutex);
        return m_unpublished;
    }
    bool isPublished() const
    {
        std::lock_guard lock(m_mutex);
        return m_isPublished;
    }

    // What the next publications answer; set before they happen.
    Report outcome{Outcome::Published, 0, {}};

private:
    mutable std::mutex m_mutex;
    std::vector<Service> m_published;
    int m_unpublished = 0;
    bool m_isPublished = false;
    ServicePublisher* m_previous = nullptr;
};
