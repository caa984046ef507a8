#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Announces a TCP service on the local network by DNS service discovery. The default publisher speaks to the
// system's Avahi daemon (AvahiServicePublisher.cpp); tests install one that records what was asked and answers as
// they script it (tests/support/FakeServicePublisher.h). One service at a time: publishing again replaces it.
class ServicePublisher {
public:
    struct Service {
        QString type; // "_idsync._tcp"
        QString name; // empty: the computer's host name
        quint16 port = 0;
        QByteArray txt; // one TXT string; empty: none
    };

    enum class Outcome {
        Published, // announced (under `name`, which may be an alternative after a collision)
        DaemonAbsent, // no daemon or no system bus: nothing is announced, nothing to tell the user
        Failed, // the daemon refused; `errorCode` says why
    };
    struct Report {
        Outcome outcome = Outcome::Failed;
        int errorCode = 0;
        QString name;
    };
    // Told once per publication, on the caller's or the publisher's own thread; it must not call the publisher.
    using ReportFunction = std::function<void(const Report&)>;

    virtual ~ServicePublisher() = default;

    virtual void publish(const Service& service, ReportFunction report) = 0;
    // Withdraws the service; nothing when none is published.
    virtual void unpublish() = 0;

    // The installed publisher, or the Avahi one.
    static ServicePublisher& shared();
    // Installs the publisher (not owned; it must stay alive while installed) and answers the one it replaces. None
    // returns to the Avahi one.
    static ServicePublisher* install(ServicePublisher* publisher);
};
