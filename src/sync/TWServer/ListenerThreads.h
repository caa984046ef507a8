#pragma once

#include <QHostAddress>
#include <QList>
#include <QSemaphore>
#include <QThread>

class QUdpSocket;

#include <atomic>
#include <functional>
#include <vector>

// A thread with its own event loop that keeps TCP listeners or a datagram socket open. A TCP listener's accepted
// connection is handed to `serve` on this thread at once; a session run there holds the other connections in the
// listeners' backlogs until it returns. Used by the two sync servers (TWServer, TSNBlackBerryServer).
class TcpListenerThread final : public QThread {
public:
    TcpListenerThread(QHostAddress address, QList<quint16> ports, int backlog, const char* failureLabel,
        std::function<void(qintptr)> serve);

    // Starts the thread and waits until its listeners are open (or failed); answers the bound ports in the order
    // asked, 0 for a listener that could not be opened.
    std::vector<quint16> startListening();
    void stop();

protected:
    void run() override;

private:
    const QHostAddress m_address;
    const QList<quint16> m_ports;
    const int m_backlog;
    const char* const m_failureLabel;
    const std::function<void(qintptr)> m_serve;
    std::vector<std::atomic<quint16>> m_bound;
    QSemaphore m_ready;
};

// Waits for the thread to end after its `quit`.
void stopListenerThread(QThread& thread);

class DiscoveryThread final : public QThread {
public:
    // `answer` turns one request datagram into its reply and port; an empty reply is no reply. The reply goes to
    // the request's sender, or to `replyAddress` when one is given; a multicast `replyAddress` is also the group
    // the socket joins (on any interface, the address shared with other listeners of the group).
    DiscoveryThread(QHostAddress address, quint16 port,
        std::function<QByteArray(const QByteArray& request, quint16& replyPort)> answer,
        QHostAddress replyAddress = {});

    // Starts and waits until the socket is bound; answers the bound port, 0 when it could not be bound (the
    // thread has ended then).
    quint16 startListening();

    // Tests: how a discovery joins its group (none: the socket's own join), to stand for a computer without a
    // route for the group. Set while no discovery starts.
    using MulticastJoin = std::function<bool(QUdpSocket& socket, const QHostAddress& group)>;
    static void setMulticastJoinForTesting(MulticastJoin join);
    void stop();

protected:
    void run() override;

private:
    const QHostAddress m_address;
    const quint16 m_port;
    const std::function<QByteArray(const QByteArray&, quint16&)> m_answer;
    const QHostAddress m_replyAddress;
    std::atomic<quint16> m_bound{0};
    QSemaphore m_ready;
};
