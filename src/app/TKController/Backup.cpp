// File › Back Up…: every record, with the attachments when any record has one, into an enciphered zip file, which
// File › Restore… takes back.
#include "app/TKController.h"

#include "app/ImportExportPanels.h"
#include "exchange/FacadeExchange.h"
#include "platform/AlertPresenter.h"
#include "widgets/FilePanels.h"
#include "widgets/ModalSession.h"
#include "widgets/STToast.h"

#include <QCheckBox>
#include <QCoreApplication>

void TKController::backup()
{
    noteStep(QStringLiteral("backup"));
    ImportExportPanels& panels = importExportPanels();
    QCheckBox* attachments = panels.mExportAttachments;
    attachments->setHidden(false);
    attachments->setChecked(true);
    exportSelectionChange();
    const std::optional<QString> path =
        FilePanels::shared().chooseFileToSave(m_mainWindow, QStringLiteral("zip"), panels.mOpenPanelAccesoryView);
    if (!path)
        return;
    const ExportAnswer answer = runExportPasswordSheet(
        *path, kExportScopeAll, FacadeExchange::kQRFArchiveInFolder, true, ExportPasswordUse::Backup);
    if (answer.response != ModalSession::kModalResponseStop)
        return;
    // A backup that was not written must not pass for one that was; one that was is said in passing.
    if (answer.result != FacadeExchange::kSuccess)
        TKRunAlertPanel(kProductAlertTitle, QStringLiteral("The backup could not be completed."), QStringLiteral("OK"));
    else
        STToast::show(QCoreApplication::translate("TKController", "Backup saved"));
}
