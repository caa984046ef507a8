// The results sheet of a two-way device sync, on the main window.
#include "app/DeviceSync.h"

#include "app/DeviceSyncHost.h"
#include "app/TSNSyncResultsWindowController.h"
#include "facade/TessarinDataBaseWrapper.h"

TSNSyncResultsWindowController* DeviceSync::syncResultsSheet() const
{
    return m_syncResultsSheet.data();
}

void DeviceSync::showSyncResults()
{
    delete m_syncResultsSheet.data();
    auto* sheet = new TSNSyncResultsWindowController(m_host.sheetWindow());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    const QVariantList results = facade().mSyncResultsArray().value_or(QVariantList());
    // Fewer than three texts: the sheet keeps the numbers it was made with.
    if (results.size() >= 3) {
        sheet->setMNumberOfRecordsAdded(results.at(0).toString());
        sheet->setMNumberOfRecordsDeleted(results.at(1).toString());
        sheet->setMNumberOfRecordsModified(results.at(2).toString());
    }
    sheet->updateLabels();
    // No restore is offered of its own: Restore closes it as Done does. Putting the desktop back
    // is the rollback's work when a sync fails, never a choice after one that succeeded.
    sheet->restore = nullptr;
    sheet->setWindowModality(Qt::WindowModal);
    m_syncResultsSheet = sheet;
    sheet->open();
}
