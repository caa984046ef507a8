#include "cloud/CloudNetworkThread.h"

#include <QNetworkAccessManager>

CloudNetworkThread& CloudNetworkThread::shared()
{
    static CloudNetworkThread thread;
    return thread;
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
