#pragma once

#include "cloud/CloudWorkerThread.h"

#include <QMutex>

#include <deque>
#include <memory>

class QNetworkAccessManager;
class TSNServerCommunicator;

// The request manager's serial queue: a worker thread with a network manager of its own runs queued operations one
// at a time, in order; everything of a queued request (its connection, the answer's handling, the delegate's calls)
// happens there. Other threads add and cancel.
class CloudOperationQueue {
public:
    CloudOperationQueue();
    // Stops it, as stop() does.
    ~CloudOperationQueue();
    CloudOperationQueue(const CloudOperationQueue&) = delete;
    CloudOperationQueue& operator=(const CloudOperationQueue&) = delete;

    // Queues an operation (none: nothing happens).
    void addOperation(std::shared_ptr<TSNServerCommunicator> operation);
    // For every queued or running operation: clears its delegate, then cancels it. A queued one never sends; the
    // running one's connection is aborted at once. None calls its delegate afterwards.
    void cancelAllOperations();
    // The operations queued or running.
    int numberOfCurrentlyRunningOperation() const;
    // Cancels what is left and ends the network manager, after the answer being handled, if any, has been handled;
    // nothing runs afterwards, and operations added later are dropped. Never from the worker itself.
    void stop();
    // Waits until no operation is queued or running; false when the limit passed first.
    bool waitUntilAllOperationsAreFinished(int limitMs) const;

private:
    void startNext(); // worker thread
    void operationFinished(); // worker thread

    CloudWorkerThread m_worker;
    QNetworkAccessManager* m_manager = nullptr; // made and destroyed on the worker
    mutable QMutex m_lock;
    std::deque<std::shared_ptr<TSNServerCommunicator>> m_queued;
    std::shared_ptr<TSNServerCommunicator> m_running;
    bool m_stopped = false;
};
