#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "app/StartupWizardWindow.h"
#include "app/TKController.h"
#include "app/TSNSyncResultsWindowController.h"
#include "lock/SyncProgressPanel.h"
#include "widgets/QtAlertPresenter.h"

#include <QApplication>
#include <QLabel>

namespace {

QImage syncProgressPanel(int status)
{
    SyncProgressPanel panel;
    panel.statusLabel()->setText(TKController::syncStatusText(status));
    panel.startAnimation();
    return grabShown(panel);
}

QImage syncResultsSheet(bool numbersSet)
{
    TSNSyncResultsWindowController sheet;
    if (numbersSet) {
        sheet.setMNumberOfRecordsAdded(QStringLiteral("1"));
        sheet.setMNumberOfRecordsDeleted(QStringLiteral("0"));
        sheet.setMNumberOfRecordsModified(QStringLiteral("12"));
    }
    sheet.updateLabels();
    return grabShown(sheet);
}

QImage wizardAfterDeviceSync()
{
    StartupWizardWindow window;
    window.showPage(StartupWizardWindow::Page::SyncMethod);
    // As a sync finishing while the page is up.
    window.show();
    QApplication::processEvents();
    window.deviceSyncCompleted(QStringLiteral("%1%@ Anna"));
    return grabShown(window);
}

} // namespace

void registerDeviceSyncScreenshots(ScreenshotList& list)
{
    for (const int status : {0, 1, 2, 3, 4, 5, 6}) {
        list.push_back({"sync-progress-panel", QStringLiteral("status-%1").arg(status),
            [status] { return syncProgressPanel(status); }});
    }
    list.push_back({"sync-results-sheet", "numbers", [] { return syncResultsSheet(true); }});
    list.push_back({"sync-results-sheet", "as-made", [] { return syncResultsSheet(false); }});
    list.push_back({"device-sync", "connection-question", [] {
                        AlertDialog dialog(QStringLiteral("Tessarin Dadi"),
                            QStringLiteral("Allow the iPhone device at 192.168.1.20 to synchronise with this computer?"),
                            QStringLiteral("Allow"), QStringLiteral("Refuse"), {});
                        return grabShown(dialog);
                    }});
    list.push_back({"startup-wizard", "device-synced", [] { return wizardAfterDeviceSync(); }});
}
