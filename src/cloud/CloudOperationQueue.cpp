#include "cloud/CloudOperationQueue.h"

#include "cloud/CloudSessionToken.h"
#include "cloud/TSNServerCommunicator.h"

#include <QDeadlineTimer>
#include <QNetworkAccessManager>

CloudOperationQueue::CloudOperationQueue()
    : m_worker(QStringLiteral("cloud queue"))
{
    m_worker.postAndWait([this] {
        m_manager = new QNetworkAccessManager(m_worker.context());
        // The session the last sign-in opened, synchronous or queued, goes with each queued request.
        m_manager->setCookieJar(CloudSessionToken::newCookieJar());
    });
}

CloudOperationQueue::~CloudOperationQueue()
{
    stop();
}

void CloudOperationQueue::stop()
{
    cancelAllOperations();
    // Deleting the manager aborts what is still in flight; the finished handlers see the cancellation.
    m_worker.postAndWait([this] {
        delete m_manager;
        m_manager = nullptr;
    });
    // What was queued never runs now: none is left counted as waiting.
    QMutexLocker locker(&m_lock);
    m_stopped = true;
    m_queued.clear();
}

void CloudOperationQueue::addOperation(std::shared_ptr<TSNServerCommunicator> operation)
{
    if (!operation)
        return;
    {
        QMutexLocker locker(&m_lock);
        if (m_stopped)
            return;
        m_queued.push_back(std::move(operation));
    }
    m_worker.post([this] { startNext(); });
}

void CloudOperationQueue::cancelAllOperations()
{
    QMutexLocker locker(&m_lock);
    for (const auto& operation : m_queued) {
        operation->setDelegate(nullptr);
        operation->cancel();
    }
    if (m_running) {
        m_running->setDelegate(nullptr);
        m_running->cancel();
        std::weak_ptr<TSNServerCommunicator> running = m_running;
        m_worker.post([running] {
            if (auto operation = running.lock())
                operation->abortOnWorker();
        });
    }
}

int CloudOperationQueue::numberOfCurrentlyRunningOperation() const
{
    QMutexLocker locker(&m_lock);
    return int(m_queued.size()) + (m_running ? 1 : 0);
}

bool CloudOperationQueue::waitUntilAllOperationsAreFinished(int limitMs) const
{
    const QDeadlineTimer deadline(limitMs);
    while (numberOfCurrentlyRunningOperation() > 0) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

void CloudOperationQueue::startNext()
{
    std::shared_ptr<TSNServerCommunicator> next;
    {
        QMutexLocker locker(&m_lock);
        if (m_running || m_queued.empty() || m_manager == nullptr)
            return;
        next = m_queued.front();
        m_queued.pop_front();
        m_running = next;
    }
    next->main(*m_manager, [this] { operationFinished(); });
}

void CloudOperationQueue::operationFinished()
{
    {
        QMutexLocker locker(&m_lock);
        m_running.reset();
    }
    // The next one starts from the event loop, not from inside the finished one's handlers.
    m_worker.post([this] { startNext(); });
}
