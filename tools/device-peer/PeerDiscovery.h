#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <optional>

// Browses the local network for the application's Wi-Fi sync announcement through the Avahi daemon, as a phone
// finds the desktop. Without a daemon there is nothing to browse: the answer says so.
namespace devicepeer {

struct Announcement {
    QString name;
    QString host;
    QString address;
    quint16 port = 0;
};

struct DiscoveryResult {
    // Empty when the browse ran; otherwise why it could not.
    QString unavailable;
    QList<Announcement> found;
};

// The service type the application announces.
inline constexpr char kAnnouncedServiceType[] = "_idsync._tcp";

// Browses for `wait`, resolving each announcement found.
DiscoveryResult browseForApplication(std::chrono::milliseconds wait);

} // namespace devicepeer
