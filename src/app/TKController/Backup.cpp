// File › Back Up…: every record, with the attachments when any record has one, into an enciphered zip file.
#include "app/TKController.h"

#include "app/ImportExportPanels.h"
#include "exchange/FacadeExchange.h"
#include "platform/AlertPresenter.h"
#include "widgets/FilePanels.h"
#include "widgets/ModalSession.h"

#include <QCheckBox>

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
    const ExportAnswer answer =
        runPassDialogForExportForFile(*path, kExportScopeAll, FacadeExchange::kQRFArchiveInFolder);
    // A backup that was not written must not pass for one that was.
    if (answer.response == ModalSession::kModalResponseStop && answer.result != FacadeExchange::kSuccess)
        TKRunAlertPanel(kProductAlertTitle, QStringLiteral("The backup could not be completed."), QStringLiteral("OK"));
}
