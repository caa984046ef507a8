#include "cloud/CloudNetworkThread.h"

#include <QCoreApplication>
#include <QMutex>
#include <QNetworkAccessManager>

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
    : m_context(std::make_unique<QObject>())
{
    m_thread.setObjectName(QStringLiteral("cloud network"));
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

CloudNetworkThread::~CloudNetworkThread()
{
    m_thread.quit();
    m_thread.wait();
}

void CloudNetworkThread::send(const CloudRequest& request, std::function<void(const CloudResponse&)> finished)
{
    QMetaObject::invokeMethod(m_context.get(), [context = m_context.get(), request, finished] {
        auto* manager = new QNetworkAccessManager(context);
        CloudTransfer::start(
            *manager, request, [](int) {},
            [manager, finished](const CloudResponse& response) {
                manager->deleteLater();
                finished(response);
            });
    });
}
