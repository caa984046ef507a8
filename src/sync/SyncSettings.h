#pragma once

#include <QHostAddress>
#include <QtGlobal>

#include <chrono>

// Ports, time-outs and limits of the Wi-Fi synchronisation with the handheld editions. The defaults are the
// protocol's; tests shorten the time-outs so that a silent peer ends a session in a moment.
struct SyncSettings {
    // Where the listeners and the discovery listen: every IPv4 interface (tests: 127.0.0.1).
    QHostAddress listenAddress{QHostAddress::AnyIPv4};
    // UDP discovery, and the fixed TCP listeners of the iPhone and Android editions (0: a port the system chooses).
    quint16 discoveryPort = 4998;
    quint16 iPhonePort = 6674;
    quint16 androidPort = 5698;
    // The legacy handhelds: BlackBerry discovery (UDP) and sync (TCP), Windows Phone discovery on its multicast
    // group (the answer goes to the group at that port) and sync (TCP). A group that is not a multicast address
    // (tests: 127.0.0.1) is answered without being joined.
    quint16 blackBerryDiscoveryPort = 4999;
    quint16 blackBerryPort = 6676;
    quint16 windowsDiscoveryPort = 4789;
    quint16 windowsPort = 6677;
    QHostAddress windowsGroup{QStringLiteral("239.0.0.222")};

    // Every send and receive of a session; a receive that waits longer has failed.
    std::chrono::milliseconds stepTimeout{120'000};
    // The whole closing exchange at application exit (the wait for a session to end, "EndConnection" and its
    // answer): a peer on the local network answers in far less, and the quit waits for no peer longer.
    std::chrono::milliseconds exitExchangeTimeout{1'000};

    // The largest other file a peer may send; a larger size ends the session before anything is written.
    qint64 maxReceivedFileBytes = qint64{1} << 30;
    // The largest database a device may send (far above any real one); a larger size ends the session before
    // anything is written.
    qint64 maxReceivedDatabaseBytes = qint64{256} << 20;
    // The most a session may receive in all; a file past it ends the session before it is written.
    qint64 maxReceivedSessionBytes = qint64{2} << 30;
    // The longest a session may take from the connection to the merge (which checks the peer's sync password),
    // however promptly the peer answers each step.
    std::chrono::milliseconds maxSessionTimeBeforeMerge{15 * 60'000};
    // Texts in a row that a command loop does not know; more end the session, so a chattering peer cannot hold
    // the one session slot.
    int maxUnknownTextsInARow = 100;
};
