#include "platform/InterfaceAddresses.h"

#include <QNetworkInterface>

#include <mutex>

namespace InterfaceAddresses {

namespace {

std::mutex g_sourceLock;
std::function<QList<Interface>()> g_source;

} // namespace

QList<Interface> systemInterfaces()
{
    QList<Interface> interfaces;
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& each : all) {
        Interface entry;
        entry.name = each.name();
        const QNetworkInterface::InterfaceFlags flags = each.flags();
        entry.up = flags.testFlag(QNetworkInterface::IsUp);
        entry.running = flags.testFlag(QNetworkInterface::IsRunning);
        entry.loopback = flags.testFlag(QNetworkInterface::IsLoopBack);
        for (const QNetworkAddressEntry& address : each.addressEntries())
            entry.addresses.append(address.ip());
        interfaces.append(entry);
    }
    return interfaces;
}

QString desktopAddress(const QList<Interface>& interfaces)
{
    QString chosen = kNoAddress;
    // The whole list is walked: the last candidate wins.
    for (const Interface& each : interfaces) {
        if (!each.up || !each.running || each.loopback)
            continue;
        for (const QHostAddress& address : each.addresses) {
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
                chosen = address.toString();
        }
    }
    return chosen;
}

QString currentIPAddress()
{
    std::function<QList<Interface>()> source;
    {
        const std::lock_guard<std::mutex> hold(g_sourceLock);
        source = g_source;
    }
    return desktopAddress(source ? source() : systemInterfaces());
}

void setInterfacesForTesting(std::function<QList<Interface>()> interfaces)
{
    const std::lock_guard<std::mutex> hold(g_sourceLock);
    g_source = std::move(interfaces);
}

} // namespace InterfaceAddresses
