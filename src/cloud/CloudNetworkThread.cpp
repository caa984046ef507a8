#include "cloud/CloudNetworkThread.h"

#include "cloud/CloudSessionToken.h"
#include "platform/QuitState.h"

#include <QCoreApplication>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

QMutex& networkThreadLock()
{
    static QMutex lock;
    return lock;
}

CloudNetworkThread*& networkThreadInstance()
{
    static CloudNetworkThread* instance = nullptr;
    return instance;
}

// The thread ends with the application object, before the libraries' own clean-up at exit: a thread still running
// then would keep the TLS library's per-thread state past its end.
void stopNetworkThread()
{
    QMutexLocker locker(&networkThreadLock());
    delete networkThreadInstance();
    networkThreadInstance() = nullptr;
}

} // namespace

CloudNetworkThread& CloudNetworkThread::shared()
{
    QMutexLocker locker(&networkThreadLock());
    if (networkThreadInstance() == nullptr) {
        networkThreadInstance() = new CloudNetworkThread;
        if (QCoreApplication::instance() != nullptr)
            qAddPostRoutine(stopNetworkThread);
    }
    return *networkThreadInstance();
}

CloudNetworkThread::CloudNetworkThread()
    : m_worker(QStringLiteral("cloud network"))
{
}

CloudNetworkThread::~CloudNetworkThread()
{
    // What is still in flight ends now, on this thread, where its transfer and time limit live: a caller waiting
    // for it hears at once instead of after its time limit, and nothing of the thread is torn down from another one.
    m_worker.postAndWait([context = m_worker.context()] {
        for (QNetworkReply* reply : context->findChildren<QNetworkReply*>())
            reply->abort();
        qDeleteAll(context->findChildren<QNetworkAccessManager*>(Qt::FindDirectChildrenOnly));
    });
}

void CloudNetworkThread::endRequestsInFlight()
{
    m_worker.postAndWait([context = m_worker.context()] {
        for (QNetworkReply* reply : context->findChildren<QNetworkReply*>())
            reply->abort();
    });
}

void CloudNetworkThread::send(const CloudRequest& request, std::function<void(const CloudResponse&)> finished)
{
    m_worker.post([context = m_worker.context(), request, finished] {
        // Checked here, on the thread endRequestsInFlight runs on: a request either is in flight then and is ended
        // by it, or finds the quit begun.
        if (QuitState::hasBegun()) {
            CloudResponse refused;
            refused.error = {
                int(QNetworkReply::OperationCanceledError), QStringLiteral("The application is quitting.")};
            finished(refused);
            return;
        }
        auto* manager = new QNetworkAccessManager(context);
        manager->setCookieJar(CloudSessionToken::newCookieJar());
        CloudTransfer::start(
            *manager, request, [](int) {},
            [manager, finished](const CloudResponse& response) {
                manager->deleteLater();
                finished(response);
            });
    });
}
