#include "cloud/CloudOperationQueue.h"

#include "cloud/TSNServerCommunicator.h"

#include <QDeadlineTimer>
#include <QNetworkAccessManager>

CloudOperationQueue::CloudOperationQueue()
    : m_context(std::make_unique<QObject>())
{
    m_thread.setObjectName(QStringLiteral("cloud queue"));
    m_context->moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(
        m_context.get(), [this] { m_manager = new QNetworkAccessManager(m_context.get()); },
        Qt::BlockingQueuedConnection);
}

CloudOperationQueue::~CloudOperationQueue()
{
    cancelAllOperations();
    QMetaObject::invokeMethod(
        m_context.get(),
        [this] {
            delete m_manager; // aborts what is still in flight; the finished handlers see the cancellation
            m_manager = nullptr;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void CloudOperationQueue::addOperation(std::shared_ptr<TSNServerCommunicator> operation)
{
    if (!operation)
        return;
    {
        QMutexLocker locker(&m_lock);
        m_queued.push_back(std::move(operation));
    }
    QMetaObject::invokeMethod(m_context.get(), [this] { startNext(); });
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
        QMetaObject::invokeMethod(m_context.get(), [running] {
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
    QMetaObject::invokeMethod(m_context.get(), [this] { startNext(); }, Qt::QueuedConnection);
}
