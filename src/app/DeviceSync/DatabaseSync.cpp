// File-to-file synchronisation: the start-up and quit runs, and the two menu commands that open
// the sheet.
#include "app/DeviceSync.h"

#include "app/DeviceSyncHost.h"
#include "app/TKDatabaseSyncWindowController.h"
#include "facade/TessarinDataBaseWrapper.h"

TKDatabaseSyncWindowController& DeviceSync::sharedDatabaseSyncController()
{
    if (!m_databaseSyncController)
        m_databaseSyncController = std::make_unique<TKDatabaseSyncWindowController>(facade());
    return *m_databaseSyncController;
}

void DeviceSync::runDatabaseSync(bool atStartup)
{
    m_host.noteStep(atStartup ? QStringLiteral("runDatabaseSyncAtStartup") : QStringLiteral("runDatabaseSyncAtExit"));
    // Most starts and quits have nothing to run: the sheet is made only when a file is marked.
    FacadeResult code = FacadeResult::Success;
    if (DatabaseSyncRows::anyRunsAt(facade().datasynchDetails(&code).value_or(QVariantList()), atStartup))
        sharedDatabaseSyncController().runDatabaseSync(atStartup);
}

void DeviceSync::displayDatabaseSyncPanel()
{
    m_host.noteStep(QStringLiteral("displayDatabaseSyncPanel"));
    sharedDatabaseSyncController().orderFrontDatabaseSyncPanelModalForWindow();
    m_host.refreshAfterDatabaseSync();
}

void DeviceSync::syncDatabaseFiles()
{
    m_host.noteStep(QStringLiteral("syncDatabaseFiles"));
    TKDatabaseSyncWindowController& sheet = sharedDatabaseSyncController();
    sheet.orderFrontDatabaseSyncPanelModalForWindow([&sheet] { sheet.syncNow(); });
    m_host.refreshAfterDatabaseSync();
}
