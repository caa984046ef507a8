// The account-level cloud operations: the full resync of the database and the report of a newly
// chosen sync method to the service, shown with the activity sheet while it runs: YES when the service saved it, and
// also when nothing could be sent (no cloud service configured, no answer), so an unlock is never refused for that.
#include "app/CloudAccount.h"

#include "app/CloudAccountHost.h"
#include "cloud/TSNRequestManager.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/DebugLogWriter.h"
#include "platform/CloudSettings.h"

void CloudAccount::syncAllrecordsWithCloud()
{
    m_host.noteStep(QStringLiteral("syncAllrecordsWithCloud"));
    TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().syncAllrecordsWithCloud();
}

bool CloudAccount::registerUserInServerForSyncMode2and3WithSyncMethod(
    int method, const QString& user, const QString& password)
{
    m_host.noteStep(QStringLiteral("registerUserInServerForSyncMode2and3WithSyncMethod"));
    // A local-only installation registers nowhere, and its users must still get in.
    if (!CloudSettings::current().isConfigured())
        return true;
    showProgressWindowWithWindow(nullptr);
    bool noAnswer = false;
    const bool saved =
        TSNRequestManager::sharedRequestManager().updateSyncMethodOnServer(method, user, password, &noAnswer);
    dismissProgressWindow();
    // Unanswered (offline, the service unreachable), the report waits for the next unlock: the unlock asks again
    // while the user has no cloud account, and meanwhile the person keeps the way to the local records.
    if (noAnswer)
        m_host.debugLog().writeObject(
            QStringLiteral("registerUserInServer : the sync method was not reported (no answer)"));
    return saved || noAnswer;
}
