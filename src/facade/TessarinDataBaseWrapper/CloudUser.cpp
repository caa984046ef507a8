#include "facade/FacadeLog.h"
#include "facade/TessarinDataBaseWrapper.h"

#include "model/TKUserDefaults.h"
#include "platform/ReachabilityMonitor.h"
#include "portable/CTessarinDatabase.h"

// --- Cloud users ---

void TessarinDataBaseWrapper::createCloudSyncUserWithEmailId(const QString& user)
{
    const Guard hold = lockFacade();
    const QVariantMap settings{{TKUserDefaults::kLastUpdatedTimestamp, qlonglong(0)}};
    if (!store().addSyncUser(user, settings))
        return;
    // A new cloud account starts empty: everything stored here is to be sent.
    if (m_database && m_database->IsFileOpen()) {
        if (const OSErr status = m_database->setCloudSyncFlag(); status != kDBNoErr)
            facadeLog(QStringLiteral("createCloudSyncUserWithEmailId : Save Error : %1").arg(StatusCode(status)));
    }
}

// --- Network reachability ---

void TessarinDataBaseWrapper::registerReachablityStatus()
{
    const Guard hold = lockFacade();
    ReachabilityMonitor& monitor = ReachabilityMonitor::shared();
    if (m_reachabilityConnection || !monitor.startNotifier())
        return;
    m_reachabilityConnection = QObject::connect(
        &monitor, &ReachabilityMonitor::reachabilityChanged, &monitor, [this] { handleReachability(); });
}

void TessarinDataBaseWrapper::handleReachability()
{
    // The facade only keeps the notifications on for the other subsystems; it asks and does nothing further. It
    // touches nothing of the facade, so it takes no lock: it runs on the main thread, which must never wait for a
    // window in which the database file is closed.
    ReachabilityMonitor::shared().currentReachabilityStatus();
}
