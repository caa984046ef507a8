#include "device-peer/PeerDiscovery.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <avahi-common/error.h>
#include <avahi-common/simple-watch.h>

#include <QDeadlineTimer>

namespace devicepeer {

namespace {

struct PeerBrowse {
    AvahiSimplePoll* poll = nullptr;
    AvahiClient* client = nullptr;
    DiscoveryResult result;
    int pendingResolves = 0;
};

void peerBrowseResolved(AvahiServiceResolver* resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
    const char* name, const char*, const char*, const char* host, const AvahiAddress* address, uint16_t port,
    AvahiStringList*, AvahiLookupResultFlags, void* userdata)
{
    auto& browse = *static_cast<PeerBrowse*>(userdata);
    if (event == AVAHI_RESOLVER_FOUND && address) {
        char text[AVAHI_ADDRESS_STR_MAX] = {};
        avahi_address_snprint(text, sizeof text, address);
        browse.result.found.append(
            {QString::fromUtf8(name), QString::fromUtf8(host), QString::fromLatin1(text), quint16(port)});
    }
    --browse.pendingResolves;
    avahi_service_resolver_free(resolver);
}

void peerBrowseEvent(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event,
    const char* name, const char* type, const char* domain, AvahiLookupResultFlags, void* userdata)
{
    auto& browse = *static_cast<PeerBrowse*>(userdata);
    if (event != AVAHI_BROWSER_NEW)
        return;
    if (avahi_service_resolver_new(browse.client, interface, protocol, name, type, domain, AVAHI_PROTO_UNSPEC,
            AvahiLookupFlags(0), peerBrowseResolved, &browse))
        ++browse.pendingResolves;
}

} // namespace

DiscoveryResult browseForApplication(std::chrono::milliseconds wait)
{
    PeerBrowse browse;
    browse.poll = avahi_simple_poll_new();
    if (!browse.poll) {
        browse.result.unavailable = QStringLiteral("cannot start an Avahi poll");
        return browse.result;
    }
    int error = 0;
    browse.client = avahi_client_new(avahi_simple_poll_get(browse.poll), AvahiClientFlags(0), nullptr, nullptr, &error);
    if (!browse.client) {
        browse.result.unavailable = error == AVAHI_ERR_NO_DAEMON || error == AVAHI_ERR_DBUS_ERROR
            ? QStringLiteral("no Avahi daemon (avahi-daemon) runs on this computer, so no announcement can be seen")
            : QStringLiteral("Avahi cannot be used: %1").arg(QString::fromUtf8(avahi_strerror(error)));
        avahi_simple_poll_free(browse.poll);
        return browse.result;
    }
    AvahiServiceBrowser* browser = avahi_service_browser_new(browse.client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
        kAnnouncedServiceType, nullptr, AvahiLookupFlags(0), peerBrowseEvent, &browse);
    if (!browser) {
        browse.result.unavailable = QStringLiteral("Avahi cannot browse: %1")
                                        .arg(QString::fromUtf8(avahi_strerror(avahi_client_errno(browse.client))));
    } else {
        const QDeadlineTimer deadline(wait);
        while (!deadline.hasExpired()) {
            if (avahi_simple_poll_iterate(browse.poll, int(qMin<qint64>(deadline.remainingTime(), 100))) != 0)
                break;
        }
        avahi_service_browser_free(browser);
    }
    avahi_client_free(browse.client);
    avahi_simple_poll_free(browse.poll);
    return browse.result;
}

} // namespace devicepeer
