#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

#include <functional>

// The desktop's address on the local network, shown to people who pair a mobile device for Wi-Fi synchronisation.
// The candidates are the IPv4 addresses of interfaces that are up, running and not loopback, in the system's order;
// the last one wins, and "None" stands for no candidate.
namespace InterfaceAddresses {

inline const QString kNoAddress = QStringLiteral("None");

// One network interface as far as the choice needs it.
struct Interface {
    QString name;
    bool up = false;
    bool running = false;
    bool loopback = false;
    QList<QHostAddress> addresses;
};

// The system's interfaces (QNetworkInterface), in its order.
QList<Interface> systemInterfaces();
// The chosen address in dotted form, or "None".
QString desktopAddress(const QList<Interface>& interfaces);
// desktopAddress of the installed list, the system's unless a test installed one.
QString currentIPAddress();
// Tests: makes currentIPAddress read this list instead of the system's until called with none.
void setInterfacesForTesting(std::function<QList<Interface>()> interfaces);

} // namespace InterfaceAddresses
