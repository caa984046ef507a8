#include "platform/ReachabilityMonitor.h"

#include <QCoreApplication>
#include <QNetworkInformation>
#include <QThread>

#include <atomic>

namespace {

std::atomic<ReachabilityMonitor*> gSharedForTesting{nullptr};

} // namespace

ReachabilityMonitor& ReachabilityMonitor::shared()
{
    if (ReachabilityMonitor* monitor = gSharedForTesting.load())
        return *monitor;
    // Never destroyed: other threads may still ask it while the process ends.
    static ReachabilityMonitor* const monitor = [] {
        auto* made = new NetworkInformationReachability();
        // Signals are delivered in the thread the monitor lives in: the application's main thread.
        if (QCoreApplication* app = QCoreApplication::instance(); app && made->thread() != app->thread())
            made->moveToThread(app->thread());
        return made;
    }();
    return *monitor;
}

void ReachabilityMonitor::setSharedForTesting(ReachabilityMonitor* monitor)
{
    gSharedForTesting.store(monitor);
}

ReachabilityMonitor::Status reachabilityStatusFrom(int networkReachability)
{
    switch (static_cast<QNetworkInformation::Reachability>(networkReachability)) {
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Local:
        return ReachabilityMonitor::Status::NotReachable;
    case QNetworkInformation::Reachability::Unknown:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        break;
    }
    return ReachabilityMonitor::Status::Reachable;
}

NetworkInformationReachability::NetworkInformationReachability(const QString& backend)
    : m_backend(backend)
{
}

bool NetworkInformationReachability::startNotifier()
{
    if (m_notifying.exchange(true))
        return false;
    if (m_loadRequested.exchange(true))
        return true;
    // The backend object belongs to the main thread; a caller on another thread has it loaded there.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return true;
    if (QThread::currentThread() == app->thread())
        loadBackend();
    else
        QMetaObject::invokeMethod(
            app, [this] { loadBackend(); }, Qt::QueuedConnection);
    return true;
}

void NetworkInformationReachability::loadBackend()
{
    const bool loaded = m_backend.isEmpty() ? QNetworkInformation::loadDefaultBackend()
                                            : QNetworkInformation::loadBackendByName(m_backend);
    QNetworkInformation* information = QNetworkInformation::instance();
    if (!loaded || !information)
        return;
    m_connection = connect(information, &QNetworkInformation::reachabilityChanged, this, [this] {
        if (m_notifying)
            Q_EMIT reachabilityChanged();
    });
}

void NetworkInformationReachability::stopNotifier()
{
    m_notifying = false;
}

bool NetworkInformationReachability::isNotifying() const
{
    return m_notifying;
}

ReachabilityMonitor::Status NetworkInformationReachability::currentReachabilityStatus() const
{
    QNetworkInformation* information = QNetworkInformation::instance();
    if (!information)
        return Status::Reachable;
    return reachabilityStatusFrom(static_cast<int>(information->reachability()));
}
