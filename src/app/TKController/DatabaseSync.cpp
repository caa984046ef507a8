// File-to-file synchronisation from the controller: the start-up and quit runs, and the two menu commands that open
// the sheet.
#include "app/TKController.h"

#include "app/TKDatabaseSyncWindowController.h"
#include "facade/TessarinDataBaseWrapper.h"

TKDatabaseSyncWindowController& TKController::sharedDatabaseSyncController()
{
    if (!m_databaseSyncController)
        m_databaseSyncController = std::make_unique<TKDatabaseSyncWindowController>(facade());
    return *m_databaseSyncController;
}

void TKController::runDatabaseSync(bool atStartup)
{
    noteStep(atStartup ? QStringLiteral("runDatabaseSyncAtStartup") : QStringLiteral("runDatabaseSyncAtExit"));
    // Most starts and quits have nothing to run: the sheet is made only when a file is marked.
    FacadeResult code = FacadeResult::Success;
    if (DatabaseSyncRows::anyRunsAt(facade().datasynchDetails(&code).value_or(QVariantList()), atStartup))
        sharedDatabaseSyncController().runDatabaseSync(atStartup);
}

void TKController::displayDatabaseSyncPanel()
{
    noteStep(QStringLiteral("displayDatabaseSyncPanel"));
    sharedDatabaseSyncController().orderFrontDatabaseSyncPanelModalForWindow();
    refreshAfterDatabaseSync();
}

void TKController::syncDatabaseFiles()
{
    noteStep(QStringLiteral("syncDatabaseFiles"));
    TKDatabaseSyncWindowController& sheet = sharedDatabaseSyncController();
    sheet.orderFrontDatabaseSyncPanelModalForWindow([&sheet] { sheet.syncNow(); });
    refreshAfterDatabaseSync();
}

void TKController::refreshAfterDatabaseSync()
{
    // A run may have changed the open database's categories, types and records.
    initCategoryUIControl();
    initTypesUIControl();
    updateTables();
    initContextualCategorySubMenu();
    initContextualTypeSubMenu();
}
