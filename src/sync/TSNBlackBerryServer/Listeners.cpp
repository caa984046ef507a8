#include "sync/TSNBlackBerryServer.h"

#include "facade/TessarinDataBaseWrapper.h"
#include "portable/DebugLogSink.h"
#include "sync/DiscoveryReply.h"
#include "sync/TWServer.h"
#include "sync/TWServer/ListenerThreads.h"
#include "sync/TcpSyncChannel.h"

#include <QHostInfo>

#include <string>

#include <unistd.h>

namespace {

// The handheld servers keep a few connections waiting while a sync runs.
constexpr int kHandheldServerBacklog = 5;

// Takes a listener thread out of its slot to be stopped by the caller, its port cleared. A sync ending on the
// server's own thread leaves that server serving: the next device is taken as soon as the sync returns.
template <typename Thread> std::unique_ptr<Thread> handheldTakeForStop(std::unique_ptr<Thread>& slot, quint16& port)
{
    if (slot && QThread::currentThread() == slot.get())
        return nullptr;
    port = 0;
    return std::move(slot);
}

// Whether a start finds the listener serving: a thread that runs and has its port (a failed bind leaves none).
template <typename Thread> bool handheldListenerServes(const std::unique_ptr<Thread>& slot, quint16 port)
{
    return slot && port != 0 && slot->isRunning();
}

quint16 handheldStartListening(DiscoveryThread& thread)
{
    return thread.startListening();
}

quint16 handheldStartListening(TcpListenerThread& thread)
{
    const quint16 port = thread.startListening()[0];
    // Where a handheld is to connect: the debug log names the port, as it does for the Wi-Fi editions.
    if (port != 0)
        WriteDebugLog(
            "Handheld sync: the " + thread.objectName().toStdString() + " listens on port " + std::to_string(port));
    return port;
}

// Starts the listener that `make` builds into the slot, unless one serves there; one that could not bind is waited
// for first, without the lock.
template <typename Thread, typename Make>
void handheldStartListener(std::mutex& mutex, std::unique_ptr<Thread>& slot, quint16& port, const Make& make)
{
    std::unique_ptr<Thread> ended;
    {
        std::lock_guard lock(mutex);
        if (handheldListenerServes(slot, port))
            return;
        ended = std::move(slot);
    }
    if (ended)
        ended->stop();
    std::lock_guard lock(mutex);
    if (slot)
        return;
    slot = make();
    port = handheldStartListening(*slot);
}

} // namespace

TWServer& TSNBlackBerryServer::wifiServer() const
{
    TWServer* server = m_wifiServer.load();
    return server ? *server : TWServer::sharedServer();
}

QByteArray TSNBlackBerryServer::blackBerryDiscoveryReply(const QByteArray& request, quint16& replyPort) const
{
    std::function<QString()> userName;
    std::function<QString()> hostName;
    {
        std::lock_guard lock(m_fieldsMutex);
        userName = m_userName;
        hostName = m_hostName;
    }
    if (!request.contains(DiscoveryReply::kBlackBerryRequest))
        return {};
    const QString user = TessarinDataBaseWrapper::userNameByRemovingStandaloneKeyFromString(
        userName ? userName() : TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().getDefaultUser());
    return DiscoveryReply::blackBerryReply(
        request, hostName ? hostName() : QHostInfo::localHostName(), user, replyPort);
}

QByteArray TSNBlackBerryServer::windowsDiscoveryReply(const QByteArray& request, quint16& replyPort) const
{
    std::function<QString()> hostName;
    {
        std::lock_guard lock(m_fieldsMutex);
        hostName = m_hostName;
    }
    const QByteArray reply = DiscoveryReply::windowsReply(request, hostName ? hostName() : QHostInfo::localHostName());
    // The answer goes to the group at the responder's own port.
    replyPort = listenerPorts().windowsDiscovery;
    return reply;
}

void TSNBlackBerryServer::createServerSocket()
{
    handheldStartListener(m_listenerMutex, m_blackBerryDiscovery, m_ports.blackBerryDiscovery, [this] {
        auto thread = std::make_unique<DiscoveryThread>(m_settings.listenAddress, m_settings.blackBerryDiscoveryPort,
            [this](const QByteArray& request, quint16& replyPort) {
                return blackBerryDiscoveryReply(request, replyPort);
            });
        thread->setObjectName(QStringLiteral("BlackBerry discovery"));
        return thread;
    });
}

void TSNBlackBerryServer::createWindowsServerSocketForDiscovery()
{
    handheldStartListener(m_listenerMutex, m_windowsDiscovery, m_ports.windowsDiscovery, [this] {
        // The group's datagrams reach only a socket bound to every interface.
        const QHostAddress address =
            m_settings.windowsGroup.isMulticast() ? QHostAddress(QHostAddress::AnyIPv4) : m_settings.listenAddress;
        auto thread = std::make_unique<DiscoveryThread>(
            address, m_settings.windowsDiscoveryPort,
            [this](const QByteArray& request, quint16& replyPort) { return windowsDiscoveryReply(request, replyPort); },
            m_settings.windowsGroup);
        thread->setObjectName(QStringLiteral("Windows Phone discovery"));
        return thread;
    });
}

void TSNBlackBerryServer::startTCPServer()
{
    m_listenersStopping = false;
    handheldStartListener(m_listenerMutex, m_blackBerryServer, m_ports.blackBerry, [this] {
        auto thread = std::make_unique<TcpListenerThread>(m_settings.listenAddress,
            QList<quint16>{m_settings.blackBerryPort}, kHandheldServerBacklog, "startTCPServer",
            [this](qintptr descriptor) { serveConnection(TWServer::kBlackBerry, descriptor); });
        thread->setObjectName(QStringLiteral("BlackBerry server"));
        return thread;
    });
}

void TSNBlackBerryServer::startWindowsServer()
{
    m_listenersStopping = false;
    handheldStartListener(m_listenerMutex, m_windowsServer, m_ports.windows, [this] {
        auto thread = std::make_unique<TcpListenerThread>(m_settings.listenAddress,
            QList<quint16>{m_settings.windowsPort}, kHandheldServerBacklog, "startWindowsServer",
            [this](qintptr descriptor) { serveConnection(TWServer::kWindowsPhone, descriptor); });
        thread->setObjectName(QStringLiteral("Windows Phone server"));
        return thread;
    });
}

void TSNBlackBerryServer::stopBBListener()
{
    std::unique_ptr<DiscoveryThread> discovery;
    {
        std::lock_guard lock(m_listenerMutex);
        discovery = handheldTakeForStop(m_blackBerryDiscovery, m_ports.blackBerryDiscovery);
    }
    if (discovery)
        discovery->stop();
}

void TSNBlackBerryServer::stopWindowsListener()
{
    std::unique_ptr<TcpListenerThread> server;
    {
        std::lock_guard lock(m_listenerMutex);
        server = handheldTakeForStop(m_windowsServer, m_ports.windows);
    }
    if (server)
        server->stop();
}

void TSNBlackBerryServer::stopBlackBerryServer()
{
    std::unique_ptr<TcpListenerThread> server;
    {
        std::lock_guard lock(m_listenerMutex);
        server = handheldTakeForStop(m_blackBerryServer, m_ports.blackBerry);
    }
    if (server)
        server->stop();
}

void TSNBlackBerryServer::stopListeners()
{
    // No new sync starts, and a running one is cut short, so the threads end at once.
    m_listenersStopping = true;
    closeConnection();
    std::unique_ptr<DiscoveryThread> windowsDiscovery;
    {
        std::lock_guard lock(m_listenerMutex);
        windowsDiscovery = handheldTakeForStop(m_windowsDiscovery, m_ports.windowsDiscovery);
    }
    if (windowsDiscovery)
        windowsDiscovery->stop();
}

TSNBlackBerryServer::ListenerPorts TSNBlackBerryServer::listenerPorts() const
{
    std::lock_guard lock(m_listenerMutex);
    return m_ports;
}

void TSNBlackBerryServer::closeiPhone_Android_Windows_Listener()
{
    TWServer& wifi = wifiServer();
    wifi.stopiPhoneNetService();
    wifi.stopAndroidListner();
    stopWindowsListener();
}

void TSNBlackBerryServer::closeiPhone_Android_BB_Listener()
{
    TWServer& wifi = wifiServer();
    wifi.stopiPhoneNetService();
    wifi.stopAndroidListner();
    stopBBListener();
}

void TSNBlackBerryServer::serveConnection(int kind, qintptr descriptor)
{
    TWServer& wifi = wifiServer();
    if (m_listenersStopping || !wifi.claimSessionSlot(TWServer::PeerKind(kind))) {
        // One sync at a time across every kind: another kind's runs, or the listeners are stopping.
        ::close(int(descriptor));
        return;
    }
    if (kind == TWServer::kBlackBerry)
        closeiPhone_Android_Windows_Listener();
    else
        closeiPhone_Android_BB_Listener();
    const SyncEnd end = runSession(kind, std::make_unique<TcpSyncChannel>(descriptor));
    wifi.releaseSessionSlot();
    // A failed sync closed the BlackBerry discovery with the other listeners; this server serves on, so the
    // devices can find it again.
    if (end == SyncEnd::Broken && kind == TWServer::kBlackBerry && !m_listenersStopping)
        createServerSocket();
}
