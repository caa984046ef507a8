// The results sheet of a two-way device sync, on the main window.
#include "app/TKController.h"

#include "app/MainWindow.h"
#include "app/TSNSyncResultsWindowController.h"
#include "facade/TessarinDataBaseWrapper.h"

TSNSyncResultsWindowController* TKController::syncResultsSheet() const
{
    return m_syncResultsSheet.data();
}

void TKController::showSyncResults()
{
    delete m_syncResultsSheet.data();
    auto* sheet = new TSNSyncResultsWindowController(m_mainWindow);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    const QVariantList results = facade().mSyncResultsArray().value_or(QVariantList());
    // Fewer than three texts: the sheet keeps the numbers it was made with.
    if (results.size() >= 3) {
        sheet->setMNumberOfRecordsAdded(results.at(0).toString());
        sheet->setMNumberOfRecordsDeleted(results.at(1).toString());
        sheet->setMNumberOfRecordsModified(results.at(2).toString());
    }
    sheet->updateLabels();
    // The controller offers the sheet no restore of its own: Restore closes it as Done does. Putting the desktop back
    // is the rollback's work when a sync fails, never a choice after one that succeeded.
    sheet->restore = nullptr;
    sheet->setWindowModality(Qt::WindowModal);
    m_syncResultsSheet = sheet;
    sheet->open();
}
