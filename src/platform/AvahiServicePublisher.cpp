#include "platform/AvahiServicePublisher.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>

struct AvahiServicePublisher::State {
    AvahiThreadedPoll* poll = nullptr;
    AvahiClient* client = nullptr;
    AvahiEntryGroup* group = nullptr;
    bool wanted = false; // a service is asked for and not yet withdrawn
    Service service;
    QByteArray name; // UTF-8, the host name or an alternative after a collision
    ReportFunction report;

    void tell(Outcome outcome, int errorCode = 0)
    {
        if (!report)
            return;
        // Once per publication: a later collision's re-announcement is not reported again.
        const ReportFunction once = std::move(report);
        report = nullptr;
        once(Report{outcome, errorCode, QString::fromUtf8(name)});
    }
};

namespace {

bool avahiPublisherDaemonAbsent(int error)
{
    // Without a system bus the client cannot even ask for the daemon.
    return error == AVAHI_ERR_NO_DAEMON || error == AVAHI_ERR_DBUS_ERROR || error == AVAHI_ERR_DISCONNECTED;
}

void avahiPublisherAddService(AvahiServicePublisher::State& state);

void avahiPublisherTakeAlternativeName(AvahiServicePublisher::State& state)
{
    char* alternative = avahi_alternative_service_name(state.name.constData());
    state.name = QByteArray(alternative);
    avahi_free(alternative);
}

void avahiPublisherGroupChanged(AvahiEntryGroup* group, AvahiEntryGroupState groupState, void* userdata)
{
    auto& state = *static_cast<AvahiServicePublisher::State*>(userdata);
    switch (groupState) {
    case AVAHI_ENTRY_GROUP_ESTABLISHED:
        state.tell(ServicePublisher::Outcome::Published);
        break;
    case AVAHI_ENTRY_GROUP_COLLISION:
        avahiPublisherTakeAlternativeName(state);
        avahi_entry_group_reset(group);
        avahiPublisherAddService(state);
        break;
    case AVAHI_ENTRY_GROUP_FAILURE:
        state.tell(ServicePublisher::Outcome::Failed, avahi_client_errno(avahi_entry_group_get_client(group)));
        break;
    default:
        break;
    }
}

void avahiPublisherAddService(AvahiServicePublisher::State& state)
{
    if (!state.client || !state.wanted)
        return;
    if (!state.group) {
        state.group = avahi_entry_group_new(state.client, avahiPublisherGroupChanged, &state);
        if (!state.group) {
            state.tell(ServicePublisher::Outcome::Failed, avahi_client_errno(state.client));
            return;
        }
    }
    if (state.name.isEmpty()) {
        const QString chosen = state.service.name;
        state.name = chosen.isEmpty() ? QByteArray(avahi_client_get_host_name(state.client)) : chosen.toUtf8();
    }
    const QByteArray type = state.service.type.toUtf8();
    for (;;) {
        int added = state.service.txt.isEmpty()
            ? avahi_entry_group_add_service(state.group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0),
                state.name.constData(), type.constData(), nullptr, nullptr, state.service.port, nullptr)
            : avahi_entry_group_add_service(state.group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0),
                state.name.constData(), type.constData(), nullptr, nullptr, state.service.port,
                state.service.txt.constData(), nullptr);
        if (added == AVAHI_ERR_COLLISION) {
            // Another service of ours on this machine holds the name.
            avahiPublisherTakeAlternativeName(state);
            avahi_entry_group_reset(state.group);
            continue;
        }
        if (added < 0 || (added = avahi_entry_group_commit(state.group)) < 0)
            state.tell(ServicePublisher::Outcome::Failed, added);
        return;
    }
}

void avahiPublisherClientChanged(AvahiClient* client, AvahiClientState clientState, void* userdata)
{
    auto& state = *static_cast<AvahiServicePublisher::State*>(userdata);
    // Called inside avahi_client_new too, before it has answered the client.
    state.client = client;
    switch (clientState) {
    case AVAHI_CLIENT_S_RUNNING:
        avahiPublisherAddService(state);
        break;
    case AVAHI_CLIENT_S_COLLISION:
    case AVAHI_CLIENT_S_REGISTERING:
        // The host name changes; the service goes up again once the daemon runs.
        if (state.group)
            avahi_entry_group_reset(state.group);
        break;
    case AVAHI_CLIENT_FAILURE: {
        const int error = avahi_client_errno(client);
        state.tell(avahiPublisherDaemonAbsent(error) ? ServicePublisher::Outcome::DaemonAbsent
                                                     : ServicePublisher::Outcome::Failed,
            error);
        break;
    }
    default:
        break;
    }
}

} // namespace

AvahiServicePublisher::AvahiServicePublisher()
    : m_state(std::make_unique<State>())
{
}

AvahiServicePublisher::~AvahiServicePublisher()
{
    if (m_state->poll)
        avahi_threaded_poll_stop(m_state->poll);
    if (m_state->client)
        avahi_client_free(m_state->client); // frees its entry group too
    if (m_state->poll)
        avahi_threaded_poll_free(m_state->poll);
}

void AvahiServicePublisher::publish(const Service& service, ReportFunction report)
{
    State& state = *m_state;
    if (!state.poll) {
        state.poll = avahi_threaded_poll_new();
        if (!state.poll || avahi_threaded_poll_start(state.poll) < 0) {
            if (report)
                report(Report{Outcome::Failed, AVAHI_ERR_NO_MEMORY, {}});
            return;
        }
    }
    avahi_threaded_poll_lock(state.poll);
    state.service = service;
    state.name.clear();
    state.report = std::move(report);
    state.wanted = true;
    if (state.client && avahi_client_get_state(state.client) == AVAHI_CLIENT_FAILURE) {
        // The daemon went away since the last publication: a new client finds it again.
        avahi_client_free(state.client);
        state.client = nullptr;
        state.group = nullptr;
    }
    if (state.group)
        avahi_entry_group_reset(state.group);
    if (!state.client) {
        int error = 0;
        // The client's state callback publishes once the daemon runs.
        if (!avahi_client_new(avahi_threaded_poll_get(state.poll), AvahiClientFlags(0), avahiPublisherClientChanged,
                &state, &error)) {
            state.client = nullptr;
            state.tell(avahiPublisherDaemonAbsent(error) ? Outcome::DaemonAbsent : Outcome::Failed, error);
        }
    } else if (avahi_client_get_state(state.client) == AVAHI_CLIENT_S_RUNNING) {
        avahiPublisherAddService(state);
    }
    avahi_threaded_poll_unlock(state.poll);
}

void AvahiServicePublisher::unpublish()
{
    State& state = *m_state;
    if (!state.poll)
        return;
    avahi_threaded_poll_lock(state.poll);
    state.wanted = false;
    state.report = nullptr;
    if (state.group)
        avahi_entry_group_reset(state.group);
    avahi_threaded_poll_unlock(state.poll);
}
