#include "facade/CloudHooks.h"
#include "facade/FacadeLog.h"
#include "facade/TessarinDataBaseWrapper.h"

#include "model/TKUserDefaults.h"
#include "platform/ReachabilityMonitor.h"
#include "portable/CTessarinDatabase.h"

// --- Cloud users ---

namespace {

// The status of an account the service has not answered for yet.
constexpr int kCloudUserStatusNotYetKnown = 100;
const QString kCloudUserSubscriptionStatus = QStringLiteral("UserSubscriptionStatus");

} // namespace

void TessarinDataBaseWrapper::createCloudSyncUserWithEmailId(const QString& user)
{
    const Guard hold = lockFacade();
    if (user.isEmpty()) {
        facadeLog(QStringLiteral("createCloudSyncUserWithEmailId : no user given"));
        return;
    }
    if (store().hasSyncUser(user))
        return;
    // A new cloud account starts empty: everything stored here is to be sent. Marked before the entry is added, so
    // an interrupted registration is done again rather than leaving the items unmarked.
    markEveryItemForCloudSync(QStringLiteral("createCloudSyncUserWithEmailId"));
    const QVariantMap settings{{TKUserDefaults::kLastUpdatedTimestamp, qlonglong(0)},
        {kCloudUserSubscriptionStatus, kCloudUserStatusNotYetKnown}};
    (void)store().addSyncUser(user, settings);
}

void TessarinDataBaseWrapper::createCloudSyncUser()
{
    const Guard hold = lockFacade();
    createCloudSyncUserWithEmailId(getDefaultUser());
}

void TessarinDataBaseWrapper::syncAllrecordsWithCloud()
{
    const Guard hold = lockFacade();
    markEveryItemForCloudSync(QStringLiteral("syncAllrecordsWithCloud"));
    CloudHooks::copyAllCustomIconToCustomSyncIconFolder(pathToCustomIconFolder(), pathToCustomCloudSyncIconFolder());
    // The next download asks for everything.
    store().setSyncValue(qlonglong(0), TKUserDefaults::kLastUpdatedTimestamp, getDefaultUser());
}

void TessarinDataBaseWrapper::syncRestoredRecordsWithCloud(double restoredAt)
{
    const Guard hold = lockFacade();
    // The settings are the cloud user's (the store's hook names the user); without one they are not kept.
    // A local-only record was restored unmarked, and stays so: marking every item would send it.
    CloudHooks::copyAllCustomIconToCustomSyncIconFolder(pathToCustomIconFolder(), pathToCustomCloudSyncIconFolder());
    store().setSyncValue(qlonglong(0), TKUserDefaults::kLastUpdatedTimestamp);
    store().setSyncValue(restoredAt, TKUserDefaults::kRestoredTimestamp);
}

void TessarinDataBaseWrapper::markEveryItemForCloudSync(const QString& caller)
{
    if (!m_database || !m_database->IsFileOpen())
        return;
    if (const OSErr status = m_database->setCloudSyncFlag(); status != kDBNoErr)
        facadeLog(QStringLiteral("%1 : Save Error : %2").arg(caller, StatusCode(status)));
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
