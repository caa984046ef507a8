#include "model/SyncMethodNames.h"

#include "model/SettingsKeys.h"

#include <QCoreApplication>

namespace SyncMethodNames {

QString name(int method)
{
    switch (method) {
    case SyncMethod::kCloud:
        return QCoreApplication::translate("SyncMethodNames", "Tessarin Cloud Services");
    case SyncMethod::kWiFiOnly:
        return QCoreApplication::translate("SyncMethodNames", "Keep Tessarin local and sync through Wi-Fi network");
    case SyncMethod::kNone:
        return QCoreApplication::translate("SyncMethodNames", "I don't need Tessarin Sync");
    default:
        return QString();
    }
}

} // namespace SyncMethodNames
