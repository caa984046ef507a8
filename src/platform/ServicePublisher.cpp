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
    // Lives as long as the process: the shared sync server withdraws its announcement when it is destroyed at exit,
    // which may come after this function's statics are gone.
    static AvahiServicePublisher* const avahi = new AvahiServicePublisher;
    return *avahi;
}

ServicePublisher* ServicePublisher::install(ServicePublisher* publisher)
{
    return gInstalledServicePublisher.exchange(publisher);
}
