#include "sync/TWServer.h"

#include "platform/AlertPresenter.h"
#include "platform/MainThread.h"
#include "platform/ServicePublisher.h"
#include "portable/DebugLogSink.h"
#include "sync/DiscoveryReply.h"
#include "sync/TWServer/ListenerThreads.h"

#include <QHostInfo>

#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The Wi-Fi listeners take one waiting connection each; the rest are refused by the system.
constexpr int kListenersWifiBacklog = 1;
constexpr char kListenersServiceType[] = "_idsync._tcp";
constexpr char kListenersServiceTxt[] = "Tessarinv6db9";

// Where a device is to connect: the ports are found in the debug log, as a person trying a device by hand would.
void logListenerPorts(const char* kind, const std::vector<quint16>& ports)
{
    std::string line = std::string("Wi-Fi sync: listening for ") + kind + " on port";
    bool any = false;
    for (const quint16 port : ports) {
        if (port == 0)
            continue;
        line += (any ? " and " : " ") + std::to_string(port);
        any = true;
    }
    if (any)
        WriteDebugLog(line);
}

} // namespace

void TWServer::startListeners()
{
    std::lock_guard lock(m_listenerMutex);
    m_listenersStopping = false;
    if (!m_iPhoneListeners) {
        m_iPhoneListeners = std::make_unique<TcpListenerThread>(m_settings.listenAddress,
            QList<quint16>{m_settings.iPhonePort, 0}, kListenersWifiBacklog, "createServerSocket",
            [this](qintptr descriptor) { serveConnection(kIPhone, descriptor); });
        m_iPhoneListeners->setObjectName(QStringLiteral("iPhone listeners"));
        const std::vector<quint16> ports = m_iPhoneListeners->startListening();
        m_ports.iPhoneFixed = ports[0];
        m_ports.iPhoneAnnounced = ports[1];
        logListenerPorts("the iPhone edition", ports);
    }
    if (!m_androidListeners) {
        m_androidListeners = std::make_unique<TcpListenerThread>(m_settings.listenAddress,
            QList<quint16>{m_settings.androidPort, 0}, kListenersWifiBacklog, "createAndroidServerSocket",
            [this](qintptr descriptor) { serveConnection(kAndroid, descriptor); });
        m_androidListeners->setObjectName(QStringLiteral("Android listeners"));
        const std::vector<quint16> ports = m_androidListeners->startListening();
        m_ports.androidFixed = ports[0];
        m_ports.androidSecond = ports[1];
        logListenerPorts("the Android edition", ports);
    }
}

void TWServer::startiPhoneNetService()
{
    quint16 port = 0;
    {
        std::lock_guard lock(m_listenerMutex);
        port = m_ports.iPhoneAnnounced;
    }
    // Without an announced listener there is nothing to publish.
    if (port == 0)
        return;
    ServicePublisher::Service service;
    service.type = QString::fromLatin1(kListenersServiceType);
    service.port = port;
    service.txt = kListenersServiceTxt;
    ServicePublisher::shared().publish(service,
        [this](const ServicePublisher::Report& report) { reportPublication(int(report.outcome), report.errorCode); });
}

void TWServer::reportPublication(int outcome, int errorCode)
{
    // The announcement is made again whenever the listeners are started again: the log says what changed, once.
    const int before = m_publicationOutcome.exchange(outcome);
    switch (ServicePublisher::Outcome(outcome)) {
    case ServicePublisher::Outcome::Published:
        if (before == int(ServicePublisher::Outcome::DaemonAbsent))
            WriteDebugLog("Wi-Fi sync: the service discovery daemon answers, the sync service is announced");
        return;
    case ServicePublisher::Outcome::DaemonAbsent:
        // Devices still reach the fixed listener; nothing the user can act on.
        if (before != outcome)
            WriteDebugLog("Wi-Fi sync: no service discovery daemon, the sync service is not announced");
        return;
    case ServicePublisher::Outcome::Failed:
        onMain([errorCode] {
            TKRunAlertPanel(QStringLiteral("Error %1").arg(errorCode), QStringLiteral("Could not publish service"),
                QStringLiteral("OK"));
        });
        return;
    }
}

void TWServer::stopiPhoneNetService()
{
    ServicePublisher::shared().unpublish();
}

void TWServer::startAndroidListener()
{
    std::lock_guard lock(m_listenerMutex);
    if (m_discovery && m_discovery->isRunning())
        return;
    // A responder that could not bind has ended; a new one tries again.
    m_discovery = std::make_unique<DiscoveryThread>(
        m_settings.listenAddress, m_settings.discoveryPort, [](const QByteArray& request, quint16& replyPort) {
            return DiscoveryReply::androidReply(request, QHostInfo::localHostName(), replyPort);
        });
    m_discovery->setObjectName(QStringLiteral("Android discovery"));
    m_ports.discovery = m_discovery->startListening();
}

void TWServer::stopAndroidListner()
{
    std::unique_ptr<DiscoveryThread> discovery;
    {
        std::lock_guard lock(m_listenerMutex);
        discovery = std::move(m_discovery);
        m_ports.discovery = 0;
    }
    if (discovery)
        discovery->stop();
}

void TWServer::setHandheldListenerStop(std::function<void()> stop)
{
    std::lock_guard lock(m_listenerMutex);
    m_handheldListenerStop = std::move(stop);
}

void TWServer::stopHandheldListeners()
{
    std::function<void()> handheldStop;
    {
        std::lock_guard lock(m_listenerMutex);
        handheldStop = m_handheldListenerStop;
    }
    if (handheldStop)
        handheldStop();
}

void TWServer::closeAndroid_BlackBerry_Windows_Listener()
{
    stopAndroidListner();
    stopHandheldListeners();
}

void TWServer::closeiPhone_BlackBerry_Windows_Listener()
{
    stopiPhoneNetService();
    stopHandheldListeners();
}

void TWServer::stopListeners()
{
    // No new session starts, and a running one is cut short, so the threads end at once.
    m_listenersStopping = true;
    closeConnection();
    std::unique_ptr<TcpListenerThread> iPhone;
    std::unique_ptr<TcpListenerThread> android;
    {
        std::lock_guard lock(m_listenerMutex);
        iPhone = std::move(m_iPhoneListeners);
        android = std::move(m_androidListeners);
        m_ports.iPhoneFixed = m_ports.iPhoneAnnounced = m_ports.androidFixed = m_ports.androidSecond = 0;
    }
    stopiPhoneNetService();
    stopAndroidListner();
    if (iPhone)
        iPhone->stop();
    if (android)
        android->stop();
}

TWServer::ListenerPorts TWServer::listenerPorts() const
{
    std::lock_guard lock(m_listenerMutex);
    return m_ports;
}

bool TWServer::claimSessionSlot(PeerKind kind)
{
    int none = -1;
    return !m_listenersStopping && m_servingKind.compare_exchange_strong(none, kind);
}

void TWServer::releaseSessionSlot()
{
    m_servingKind = -1;
}

void TWServer::serveConnection(PeerKind kind, qintptr descriptor)
{
    if (!claimSessionSlot(kind)) {
        // One session at a time: another kind's session runs (the same kind's waits in the backlog meanwhile), or
        // the listeners are stopping.
        ::close(int(descriptor));
        return;
    }
    if (kind == kIPhone)
        closeAndroid_BlackBerry_Windows_Listener();
    else
        closeiPhone_BlackBerry_Windows_Listener();
    if (kind == kIPhone)
        runIPhoneSession(descriptor);
    else
        runAndroidSession(descriptor);
    releaseSessionSlot();
}
