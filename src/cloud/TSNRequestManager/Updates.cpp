#include "cloud/TSNRequestManager.h"

#include "platform/ReachabilityMonitor.h"
#include "platform/SiteAddresses.h"
#include "platform/UpdateDocumentSource.h"

#include <QUrl>

std::optional<QVariantMap> TSNRequestManager::checkForUpdates()
{
    // The update document lies outside the cloud service: its own address setting says whether there is one.
    const QString address = SiteAddresses::updateDocumentAddress();
    if (address.isEmpty()
        || ReachabilityMonitor::shared().currentReachabilityStatus() != ReachabilityMonitor::Status::Reachable)
        return std::nullopt;
    return UpdateDocumentSource::fetch(QUrl(address));
}
