#pragma once

#include "sync/SyncSettings.h"

// Sync listeners for tests: on loopback, every port chosen by the system, the Windows Phone group answered without
// being joined; never on every interface nor on the protocol's ports.
inline SyncSettings loopbackSyncSettings()
{
    SyncSettings settings;
    settings.listenAddress = QHostAddress::LocalHost;
    settings.discoveryPort = settings.iPhonePort = settings.androidPort = 0;
    settings.blackBerryDiscoveryPort = settings.blackBerryPort = 0;
    settings.windowsDiscoveryPort = settings.windowsPort = 0;
    settings.windowsGroup = QHostAddress::LocalHost;
    return settings;
}
