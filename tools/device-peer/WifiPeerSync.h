#pragma once

#include "device-peer/WifiPeerSession.h"

#include <QString>
#include <QStringList>

#include <chrono>

class PeerDatabase;

// One Wi-Fi sync of the peer's database as `td-device-peer sync` runs it: the copy sent, the session, and the merged
// records and attachments taken where the application sent them back. The journeys and the application's tests run
// the same steps.
namespace devicepeer {

struct WifiSyncRequest {
    WifiKind kind = WifiKind::IPhone;
    QString host;
    quint16 port = 0;
    QString password;
    QString desktopUser;
    std::chrono::milliseconds stepTimeout{120'000};
};

struct WifiSyncReport {
    // The peer could not start (its own files): the reason; nothing was sent.
    QString error;
    bool synced = false;
    SyncDirection direction = SyncDirection::Unknown;
    // What the peer prints: "MODE …", then "SYNC DONE" and a "RECEIVED <file>" line for each attachment it now
    // keeps, named by its place in the state folder; or "SYNC FAILED: …".
    QStringList lines;
};

// The application's sync mode as its settings name it.
QString directionText(SyncDirection direction);

WifiSyncReport syncOverWifi(PeerDatabase& database, const QString& stateFolder, const WifiSyncRequest& request);

} // namespace devicepeer
