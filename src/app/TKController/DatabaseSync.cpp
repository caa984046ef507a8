// File-to-file synchronisation from the controller: the start-up and quit runs, and the two menu commands that open
// the sheet.
#include "app/TKController.h"

#include "app/TKDatabaseSyncWindowController.h"

TKDatabaseSyncWindowController& TKController::sharedDatabaseSyncController()
{
    if (!m_databaseSyncController)
        m_databaseSyncController = std::make_unique<TKDatabaseSyncWindowController>(facade());
    return *m_databaseSyncController;
}

void TKController::runDatabaseSync(bool atStartup)
{
    noteStep(atStartup ? QStringLiteral("runDatabaseSyncAtStartup") : QStringLiteral("runDatabaseSyncAtExit"));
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
