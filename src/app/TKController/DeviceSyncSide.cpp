// The controller's side of device and file synchronisation: what DeviceSync asks of the window and the controller,
// and the one forward the settings screens' method change calls.
#include "app/DeviceSync.h"
#include "app/MainWindow.h"
#include "app/StartupWizardWindow.h"
#include "app/TKController.h"

void TKController::updateWifiSyncStatus()
{
    m_deviceSync->updateWifiSyncStatus();
}

void TKController::DeviceSyncSide::noteStep(const QString& name)
{
    m_controller.noteStep(name);
}

int TKController::DeviceSyncSide::userCloudSyncStatus()
{
    return m_controller.userCloudSyncStatus();
}

bool TKController::DeviceSyncSide::shouldLockInfoDisplay() const
{
    return m_controller.shouldLockInfoDisplay();
}

void TKController::DeviceSyncSide::deviceSyncCompleted(const QString& userName)
{
    if (m_controller.m_startupWizard)
        m_controller.m_startupWizard->deviceSyncCompleted(userName);
}

void TKController::DeviceSyncSide::relodDataAfterSave()
{
    m_controller.relodDataAfterSave();
}

void TKController::DeviceSyncSide::refreshAfterDatabaseSync()
{
    // A run may have changed the open database's categories, types and records.
    m_controller.initCategoryUIControl();
    m_controller.initTypesUIControl();
    m_controller.updateTables();
    m_controller.initContextualCategorySubMenu();
    m_controller.initContextualTypeSubMenu();
}

QWidget* TKController::DeviceSyncSide::sheetWindow()
{
    return m_controller.m_mainWindow;
}
