#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "app/DeviceSync.h"
#include "app/StartupWizardWindow.h"
#include "app/TKDatabaseSyncWindowController.h"
#include "app/TSNSyncResultsWindowController.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "lock/SyncProgressPanel.h"
#include "platform/AlertPresenter.h"
#include "sync/ListenerPortNotice.h"
#include "widgets/QtAlertPresenter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

namespace {

QImage syncProgressPanel(int status)
{
    SyncProgressPanel panel;
    panel.statusLabel()->setText(DeviceSync::syncStatusText(status));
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

// The sheet with one row in each state a row's progress takes; `running` as while a run goes on.
QImage fileSyncSheet(bool running)
{
    const QString folder = QDir::home().filePath(QStringLiteral("Documents/Synced"));
    QDir().mkpath(folder);
    const QList<QVariant> progress{0.0, 50.0, 99.9, QStringLiteral("Success"), QStringLiteral("Skipped"),
        QStringLiteral("Invalid password"), QStringLiteral("Failed")};
    const QStringList names{QStringLiteral("Laptop"), QStringLiteral("Office"), QStringLiteral("Backup stick"),
        QStringLiteral("Family"), QStringLiteral("Old desktop"), QStringLiteral("Travel"), QStringLiteral("Archive")};
    QVariantList entries;
    for (int i = 0; i < names.size(); ++i) {
        const QString path = QDir(folder).filePath(names.at(i) + QStringLiteral(".tdb"));
        QFile file(path);
        (void)file.open(QIODevice::WriteOnly);
        entries.append(QVariantMap{{QStringLiteral("SyncFile"), path}, {QStringLiteral("SyncFileState"), i % 2 == 0},
            {QStringLiteral("ModeState"), i % 3}, {QStringLiteral("ConflictState"), (i + 2) % 3},
            {QStringLiteral("StartUpState"), i % 2}, {QStringLiteral("ExitState"), (i + 1) % 2}});
    }
    TKDatabaseSyncWindowController sheet(TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper());
    sheet.rows().load(entries);
    for (int i = 0; i < progress.size(); ++i)
        sheet.rows().setProgress(i, progress.at(i));
    sheet.setSyncEnabled(!running);
    return grabShown(sheet);
}

// The sheet before any file is added: its table says what to add.
QImage fileSyncSheetEmpty()
{
    TKDatabaseSyncWindowController sheet(TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper());
    sheet.rows().load({});
    return grabShown(sheet);
}

QImage fileSyncPasswordPanel()
{
    TKDatabaseSyncWindowController sheet(TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper());
    sheet.findChild<QLabel*>(QStringLiteral("mremoteFileLabel"))
        ->setText(QStringLiteral("Travel.tdb has another password than this database. Enter its password:"));
    sheet.mpasswordField->setText(QStringLiteral("secret"));
    return grabShown(*sheet.mremoteFilePassPanel);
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
    list.push_back(
        {"device-sync", "connection-question", [] {
             AlertDialog dialog(QStringLiteral("Tessarin Dadi"),
                 QStringLiteral("Allow the iPhone device at 192.168.1.20 to synchronise with this computer?"),
                 QStringLiteral("Allow"), QStringLiteral("Refuse"), {});
             return grabShown(dialog);
         }});
    list.push_back({"startup-wizard", "device-synced", [] { return wizardAfterDeviceSync(); }});
    list.push_back({"file-sync-sheet", "each-progress", [] { return fileSyncSheet(false); }});
    list.push_back({"file-sync-sheet", "running", [] { return fileSyncSheet(true); }});
    list.push_back({"file-sync-sheet", "empty", [] { return fileSyncSheetEmpty(); }});
    list.push_back({"file-sync-sheet", "password-panel", [] { return fileSyncPasswordPanel(); }});
    list.push_back({"file-sync-sheet", "unprotected-file-question", [] {
                        AlertDialog dialog(QStringLiteral("Tessarin"),
                            QStringLiteral("/home/anna/Documents/Synced/Travel.tdb has no password. Your records would "
                                           "be stored there unencrypted. Synchronise anyway?"),
                            QStringLiteral("Yes"), QStringLiteral("No"), {});
                        return grabShown(dialog);
                    }});
    list.push_back({"device-sync-alert", "password-guesses-refused", [] {
                        AlertDialog dialog(kProductAlertTitle,
                            DeviceSync::passwordGuessesRefusedText(6, std::chrono::seconds(30)), QStringLiteral("OK"),
                            {}, {});
                        return grabShown(dialog);
                    }});
    list.push_back({"device-sync-alert", "port-taken", [] {
                        AlertDialog dialog(kProductAlertTitle,
                            ListenerPortNotice::text(6674, ListenerPortNotice::Failure::PortInUse,
                                QStringLiteral("The bound address is already in use")),
                            QStringLiteral("OK"), {}, {});
                        return grabShown(dialog);
                    }});
}
