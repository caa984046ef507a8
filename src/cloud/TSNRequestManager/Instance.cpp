#include "cloud/TSNRequestManager.h"

#include "cloud/CloudNetworkThread.h"
#include "cloud/CloudOperationQueue.h"
#include "cloud/CloudSession.h"
#include "cloud/CloudTaskThreads.h"
#include "cloud/CloudWorkerThread.h"
#include "cloud/TSNServerCommunicator.h"
#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QMutex>

namespace {

QMutex& requestManagerLock()
{
    static QMutex lock;
    return lock;
}

TSNRequestManager*& requestManagerInstance()
{
    static TSNRequestManager* instance = nullptr;
    return instance;
}

std::atomic<TSNRequestManager*>& requestManagerForTesting()
{
    static std::atomic<TSNRequestManager*> manager{nullptr};
    return manager;
}

// The queue's thread ends with the application object, before the libraries' own clean-up at exit.
void stopRequestManager()
{
    QMutexLocker locker(&requestManagerLock());
    delete requestManagerInstance();
    requestManagerInstance() = nullptr;
}

} // namespace

TSNRequestManager::TSNRequestManager(CloudLocalUsers* users)
    : m_queue(std::make_unique<CloudOperationQueue>())
    , m_users(users)
    , m_self(std::make_shared<std::atomic<TSNRequestManager*>>(this))
    , m_passThreads(std::make_unique<CloudTaskThreads>())
{
}

TSNRequestManager::~TSNRequestManager()
{
    m_self->store(nullptr);
    // The queues of other managers file their answers through the shared sink: it must not outlive this one.
    CloudAnswerSink::uninstallShared(this);
    // An import's upload uses the facade, which outlives the manager only for as long as this waits.
    waitForSharedRecordsUploads();
    // The queue's answers run this manager's code on its worker and may start pass threads, which may queue more:
    // both end while every member is still here. A sign-in or a build under way ends within its time limit; once the
    // queue has stopped, nothing it answers starts another.
    do {
        (void)m_passThreads->waitForDone(-1);
        m_queue->stop();
    } while (!m_passThreads->waitForDone(0));
}

bool TSNRequestManager::waitUntilPassThreadsAreFinished(int limitMs) const
{
    return m_passThreads->waitForDone(limitMs);
}

TSNRequestManager& TSNRequestManager::sharedRequestManager()
{
    if (TSNRequestManager* manager = requestManagerForTesting().load())
        return *manager;
    QMutexLocker locker(&requestManagerLock());
    if (requestManagerInstance() == nullptr) {
        requestManagerInstance() = new TSNRequestManager;
        if (QCoreApplication::instance() != nullptr)
            qAddPostRoutine(stopRequestManager);
    }
    return *requestManagerInstance();
}

void TSNRequestManager::setSharedForTesting(TSNRequestManager* manager)
{
    requestManagerForTesting().store(manager);
}

CloudLocalUsers* TSNRequestManager::users() const
{
    return m_users != nullptr ? m_users : CloudLocalUsers::installed();
}

void TSNRequestManager::addOperationToOperationQueue(std::shared_ptr<TSNServerCommunicator> operation)
{
    if (!operation)
        return;
    NotificationCenter::defaultCenter().post(kCloundSyncInProgress);
    m_queue->addOperation(std::move(operation));
}

void TSNRequestManager::addBackgoundOperationToOperationQueue(std::shared_ptr<TSNServerCommunicator> operation)
{
    m_queue->addOperation(std::move(operation));
}

int TSNRequestManager::numberOfCurrentlyRunningOperation() const
{
    return m_queue->numberOfCurrentlyRunningOperation();
}

bool TSNRequestManager::waitUntilAllOperationsAreFinished(int limitMs) const
{
    return m_queue->waitUntilAllOperationsAreFinished(limitMs);
}

void TSNRequestManager::endForQuit()
{
    m_queue->stop();
    CloudNetworkThread::shared().endRequestsInFlight();
    (void)m_passThreads->waitForDone(-1);
}

void TSNRequestManager::cancelAllOperations()
{
    m_queue->cancelAllOperations();
    closeCurrentUserSession();
}
