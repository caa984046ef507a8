#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>

#include <functional>

// Waits of the listener tests, each within a short limit.
namespace listenerwaits {

// Serves the main thread's queue until the condition holds; false after the limit.
inline bool pumpUntil(const std::function<bool()>& done)
{
    QDeadlineTimer limit(5000);
    while (!done()) {
        if (limit.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Whether a connection to the port on loopback is closed by the desktop at once, without a byte.
inline bool closedAtOnce(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(1000))
        return false;
    return socket.waitForDisconnected(2000) && socket.readAll().isEmpty();
}

} // namespace listenerwaits
