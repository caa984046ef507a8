#include "platform/ServicePublisher.h"

#include "platform/AvahiServicePublisher.h"

#include <atomic>

namespace {

std::atomic<ServicePublisher*> gInstalledServicePublisher{nullptr};

} // namespace

ServicePublisher& ServicePublisher::shared()
{
    if (ServicePublisher* installed = gInstalledServicePublisher.load())
        return *installed;
    static AvahiServicePublisher avahi;
    return avahi;
}

ServicePublisher* ServicePublisher::install(ServicePublisher* publisher)
{
    return gInstalledServicePublisher.exchange(publisher);
}
