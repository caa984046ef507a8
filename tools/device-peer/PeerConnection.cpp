#include "device-peer/PeerConnection.h"

#include "sync/TcpSyncChannel.h"

#include <QHostAddress>

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devicepeer {

namespace {

std::unique_ptr<SyncChannel> peerConnectionFailed(QString& failure, const QString& reason)
{
    failure = reason;
    return nullptr;
}

} // namespace

std::unique_ptr<SyncChannel> connectToApplication(const QString& host, quint16 port, QString& failure)
{
    const QHostAddress address(host);
    if (address.isNull())
        return peerConnectionFailed(failure, QStringLiteral("\"%1\" is not an IP address").arg(host));
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* ipv6 = reinterpret_cast<sockaddr_in6*>(&storage);
        ipv6->sin6_family = AF_INET6;
        ipv6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&ipv6->sin6_addr, bytes.c, sizeof bytes.c);
        length = sizeof *ipv6;
    } else {
        auto* ipv4 = reinterpret_cast<sockaddr_in*>(&storage);
        ipv4->sin_family = AF_INET;
        ipv4->sin_port = htons(port);
        ipv4->sin_addr.s_addr = htonl(address.toIPv4Address());
        length = sizeof *ipv4;
    }
    // A descriptor of our own, handed to the project's channel, which then owns it.
    const int descriptor = ::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return peerConnectionFailed(failure, QStringLiteral("cannot make a socket"));
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&storage), length) != 0) {
        const int error = errno;
        ::close(descriptor);
        return peerConnectionFailed(failure,
            QStringLiteral("nothing answers at %1 port %2 (%3); is the application running with Wi-Fi "
                           "sync chosen in its settings?")
                .arg(host)
                .arg(port)
                .arg(QString::fromLocal8Bit(std::strerror(error))));
    }
    auto channel = std::make_unique<TcpSyncChannel>(descriptor);
    if (!channel->isOpen()) {
        ::close(descriptor);
        return peerConnectionFailed(failure, QStringLiteral("cannot use the connection"));
    }
    return channel;
}

} // namespace devicepeer
