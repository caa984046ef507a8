#include "platform/DistributedNotifier.h"

#include <QDBusMessage>

DistributedNotifier::DistributedNotifier()
    : DistributedNotifier(QDBusConnection::sessionBus())
{
}

DistributedNotifier::DistributedNotifier(const QDBusConnection& connection)
    : m_connection(connection)
{
}

bool DistributedNotifier::post(const QString& name)
{
    if (!m_connection.isConnected())
        return false;
    QDBusMessage message = QDBusMessage::createSignal(kObjectPath, kInterface, kSignal);
    message << name;
    return m_connection.send(message);
}

bool DistributedNotifier::listen()
{
    if (!m_connection.isConnected())
        return false;
    return m_connection.connect(QString(), kObjectPath, kInterface, kSignal, this, SLOT(onPosted(QString)));
}

void DistributedNotifier::onPosted(const QString& name)
{
    Q_EMIT received(name);
}
