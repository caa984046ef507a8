#include "sync/TcpSyncChannel.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QThread>

#include <limits>

#include <sys/socket.h>

namespace {

int tcpChannelMilliseconds(const QDeadlineTimer& deadline)
{
    const qint64 left = deadline.remainingTime();
    return left <= 0 ? 0 : static_cast<int>(qMin<qint64>(left, std::numeric_limits<int>::max()));
}

} // namespace

TcpSyncChannel::TcpSyncChannel(qintptr descriptor)
    : m_socket(std::make_unique<QTcpSocket>())
{
    if (!m_socket->setSocketDescriptor(descriptor)) {
        m_socket.reset();
        return;
    }
    m_descriptor = descriptor;
    m_peerAddress = m_socket->peerAddress().toString();
    // Every text waits for its answer: held back for coalescing, each would cost a delayed acknowledgement.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

TcpSyncChannel::~TcpSyncChannel()
{
    close();
}

bool TcpSyncChannel::isOpen() const
{
    return m_socket != nullptr;
}

void TcpSyncChannel::takeOverThread()
{
    // A socket let go by the thread of an earlier session is pulled to the one using it now.
    if (m_socket && m_socket->thread() != QThread::currentThread() && !m_socket->thread())
        m_socket->moveToThread(QThread::currentThread());
}

void TcpSyncChannel::releaseThread()
{
    if (m_socket && m_socket->thread() == QThread::currentThread())
        m_socket->moveToThread(nullptr);
}

SyncChannel::Result TcpSyncChannel::send(const QByteArray& text, std::chrono::milliseconds timeout)
{
    if (!m_socket || m_interrupted)
        return Result::Failed;
    if (m_peerClosed)
        return Result::PeerGone;
    takeOverThread();
    const QDeadlineTimer deadline(timeout);
    if (m_socket->write(text) != text.size())
        return m_interrupted ? Result::Failed : Result::PeerGone;
    while (m_socket->bytesToWrite() > 0) {
        if (m_socket->waitForBytesWritten(tcpChannelMilliseconds(deadline)))
            continue;
        if (m_interrupted)
            return Result::Failed;
        if (m_socket->error() == QAbstractSocket::SocketTimeoutError
            && m_socket->state() == QAbstractSocket::ConnectedState)
            return Result::TimedOut;
        return Result::PeerGone;
    }
    return Result::Done;
}

SyncChannel::Result TcpSyncChannel::receive(qsizetype maxBytes, std::chrono::milliseconds timeout, QByteArray& text)
{
    text.clear();
    if (!m_socket || m_interrupted || maxBytes <= 0)
        return Result::Failed;
    takeOverThread();
    if (m_socket->bytesAvailable() == 0) {
        if (m_peerClosed || m_socket->state() != QAbstractSocket::ConnectedState) {
            m_peerClosed = true;
            return m_interrupted ? Result::Failed : Result::PeerClosed;
        }
        if (!m_socket->waitForReadyRead(
                static_cast<int>(qMin<qint64>(timeout.count(), std::numeric_limits<int>::max())))) {
            if (m_interrupted)
                return Result::Failed;
            if (m_socket->error() == QAbstractSocket::SocketTimeoutError
                && m_socket->state() == QAbstractSocket::ConnectedState)
                return Result::TimedOut;
            m_peerClosed = true;
            if (m_socket->bytesAvailable() == 0)
                return Result::PeerClosed;
        }
    }
    text = m_socket->read(maxBytes);
    if (m_interrupted)
        return Result::Failed;
    return text.isEmpty() ? Result::PeerClosed : Result::Done;
}

void TcpSyncChannel::close()
{
    if (!m_socket)
        return;
    takeOverThread();
    m_descriptor = -1;
    m_socket->abort();
    m_socket.reset();
}

void TcpSyncChannel::interrupt()
{
    m_interrupted = true;
    // Shutting the connection down wakes a blocking wait on any thread; the descriptor stays the socket's to close.
    const qintptr descriptor = m_descriptor;
    if (descriptor >= 0)
        ::shutdown(static_cast<int>(descriptor), SHUT_RDWR);
}
