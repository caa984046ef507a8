// Device synchronisation's members that start-up and quit call. Built by the device-synchronisation issue; until
// then they do nothing visible (no listener is started, nothing is synchronised). What a synchronisation asks of the
// controller (the master password, the sync-password panel) is installed with the controller.
#include "app/TKController.h"

void TKController::installSyncUiHooks()
{
    SyncUi::install(this);
}

void TKController::uninstallSyncUiHooks()
{
    // Only its own installation: a later controller (tests make several) may have replaced it.
    if (SyncUi::installed() == this)
        SyncUi::install(nullptr);
}

void TKController::awakeFromNib_iPhoneSync()
{
    noteStep(QStringLiteral("awakeFromNib_iPhoneSync"));
}

void TKController::startListner()
{
    noteStep(QStringLiteral("startListner"));
}

void TKController::startBlackBerryListner()
{
    noteStep(QStringLiteral("startBlackBerryListner"));
}

void TKController::startWindowsDiscoveryAndListner()
{
    noteStep(QStringLiteral("startWindowsDiscoveryAndListner"));
}

void TKController::stopServer()
{
    noteStep(QStringLiteral("stopServer"));
}

void TKController::runDatabaseSync(bool atStartup)
{
    noteStep(atStartup ? QStringLiteral("runDatabaseSyncAtStartup") : QStringLiteral("runDatabaseSyncAtExit"));
}

void TKController::updateSyncProgressStatus(int)
{
    noteStep(QStringLiteral("updateSyncProgressStatus"));
}

void TKController::updateUI()
{
    noteStep(QStringLiteral("updateUI"));
}
