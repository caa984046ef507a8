// The members of subsystems not built yet that start-up and quit call, by the names those subsystems publish.
// Each does nothing visible until its issue fills it; each reports its name to the step observer (tests).
#include "app/TKController.h"
#include "exchange/FacadeExchange.h"

// --- Main window, filters, menus and toolbar (the main-window issue). ---

void TKController::registerRecordDragTypes()
{
    noteStep(QStringLiteral("registerRecordDragTypes"));
}

void TKController::setupToolbarForWindow()
{
    noteStep(QStringLiteral("setupToolbarForWindow"));
}

void TKController::refreshDetailView()
{
    noteStep(QStringLiteral("refreshDetailView"));
}

void TKController::addExtractAttachmentMenu(const QVariant&)
{
    noteStep(QStringLiteral("addExtractAttachmentMenu"));
}

// --- Editors, import and export (their own issues). ---

void TKController::doBackup()
{
    noteStep(QStringLiteral("doBackup"));
    (void)FacadeExchange(facade()).doBackup();
}
