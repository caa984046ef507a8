#include "sync/TWServer/ListenerThreads.h"

#include "platform/MainThread.h"
#include "sync/DiscoveryReply.h"
#include "sync/ListenerPortNotice.h"

#include <QCoreApplication>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QUdpSocket>

#include <memory>

namespace {

// Hands each accepted connection on as soon as it is taken, on the listener's thread.
class ServingTcpServer final : public QTcpServer {
public:
    explicit ServingTcpServer(const std::function<void(qintptr)>& serve)
        : m_serve(serve)
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override { m_serve(descriptor); }

private:
    const std::function<void(qintptr)>& m_serve;
};

// What a socket's refusal to bind or listen says of its cause.
ListenerPortNotice::Failure listenFailure(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::AddressInUseError:
        return ListenerPortNotice::Failure::PortInUse;
    case QAbstractSocket::SocketAddressNotAvailableError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::UnsupportedSocketOperationError:
        return ListenerPortNotice::Failure::NoNetwork;
    default:
        return ListenerPortNotice::Failure::Refused;
    }
}

DiscoveryThread::MulticastJoin& multicastJoin()
{
    static DiscoveryThread::MulticastJoin join;
    return join;
}

} // namespace

void stopListenerThread(QThread& thread)
{
    // A session on that thread may be waiting for the main thread (its delegate's calls there); the main thread
    // serves them meanwhile instead of waiting for it blindly.
    while (!thread.wait(QDeadlineTimer(20))) {
        if (isMainThread())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

TcpListenerThread::TcpListenerThread(QHostAddress address, QList<quint16> ports, int backlog, const char* failureLabel,
    std::function<void(qintptr)> serve)
    : m_address(std::move(address))
    , m_ports(std::move(ports))
    , m_backlog(backlog)
    , m_failureLabel(failureLabel)
    , m_serve(std::move(serve))
    , m_bound(std::size_t(m_ports.size()))
{
}

std::vector<quint16> TcpListenerThread::startListening()
{
    start();
    m_ready.acquire();
    std::vector<quint16> ports;
    for (const std::atomic<quint16>& port : m_bound)
        ports.push_back(port.load());
    return ports;
}

void TcpListenerThread::stop()
{
    quit();
    stopListenerThread(*this);
}

void TcpListenerThread::run()
{
    std::vector<std::unique_ptr<ServingTcpServer>> servers;
    for (qsizetype i = 0; i < m_ports.size(); ++i) {
        auto server = std::make_unique<ServingTcpServer>(m_serve);
        server->setListenBacklogSize(m_backlog);
        if (!server->listen(m_address, m_ports[i])) {
            // The other listener of the kind still serves.
            ListenerPortNotice::portUnavailable(
                m_failureLabel, m_ports[i], listenFailure(server->serverError()), server->errorString());
            continue;
        }
        m_bound[std::size_t(i)] = server->serverPort();
        servers.push_back(std::move(server));
    }
    m_ready.release();
    exec();
}

DiscoveryThread::DiscoveryThread(QHostAddress address, quint16 port,
    std::function<QByteArray(const QByteArray&, quint16&)> answer, QHostAddress replyAddress)
    : m_address(std::move(address))
    , m_port(port)
    , m_answer(std::move(answer))
    , m_replyAddress(std::move(replyAddress))
{
}

void DiscoveryThread::setMulticastJoinForTesting(MulticastJoin join)
{
    multicastJoin() = std::move(join);
}

quint16 DiscoveryThread::startListening()
{
    start();
    m_ready.acquire();
    return m_bound;
}

void DiscoveryThread::stop()
{
    quit();
    stopListenerThread(*this);
}

void DiscoveryThread::run()
{
    QUdpSocket socket;
    const bool group = m_replyAddress.isMulticast();
    const QUdpSocket::BindMode mode =
        group ? QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint : QUdpSocket::DefaultForPlatform;
    // No retry: the next start tries again.
    if (!socket.bind(m_address, m_port, mode)) {
        ListenerPortNotice::portUnavailable("discovery", m_port, listenFailure(socket.error()), socket.errorString());
        m_ready.release();
        return;
    }
    // The port is ours: a group that cannot be joined means there is no route for it, no network to listen on.
    const MulticastJoin& join = multicastJoin();
    if (group && !(join ? join(socket, m_replyAddress) : socket.joinMulticastGroup(m_replyAddress))) {
        ListenerPortNotice::portUnavailable(
            "discovery", m_port, ListenerPortNotice::Failure::NoNetwork, socket.errorString());
        m_ready.release();
        return;
    }
    m_bound = socket.localPort();
    QObject::connect(&socket, &QUdpSocket::readyRead, &socket, [this, &socket] {
        while (socket.hasPendingDatagrams()) {
            // A longer datagram is read as its first 100 bytes.
            const QNetworkDatagram request = socket.receiveDatagram(DiscoveryReply::kDatagramBytes);
            quint16 replyPort = 0;
            const QByteArray reply = m_answer(request.data(), replyPort);
            if (!reply.isEmpty())
                socket.writeDatagram(
                    reply, m_replyAddress.isNull() ? request.senderAddress() : m_replyAddress, replyPort);
        }
    });
    m_ready.release();
    exec();
}
