#pragma once

#include "cloud/CloudTransfer.h"
#include "cloud/CloudWorkerThread.h"

#include <functional>
#include <memory>

// The thread synchronous cloud requests run on, apart from every caller (the GUI thread, the queue's worker, any
// other), so a caller that blocks while it waits never holds up the answer it waits for. Each request gets a network
// manager of its own, so requests share no connection; the service's session cookies are the one state they share
// (CloudSessionToken).
class CloudNetworkThread {
public:
    // The process's network thread, started on first use and stopped with the application object.
    static CloudNetworkThread& shared();

    CloudNetworkThread();
    // Ends what is still in flight (each waiting caller hears the failure at once), then stops the thread.
    ~CloudNetworkThread();
    CloudNetworkThread(const CloudNetworkThread&) = delete;
    CloudNetworkThread& operator=(const CloudNetworkThread&) = delete;

    // Sends the request from the network thread; `finished` runs there once, when it ended. Once the quit has begun
    // (QuitState) nothing goes out: `finished` hears at once that there was no answer.
    void send(const CloudRequest& request, std::function<void(const CloudResponse&)> finished);
    // The quit: every request in flight ends now, its caller hearing that there was no answer; a request handed over
    // afterwards finds the quit begun and ends at once too. Never from the network thread.
    void endRequestsInFlight();

private:
    CloudWorkerThread m_worker;
};
