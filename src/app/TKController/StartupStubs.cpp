// Members that start-up, quit and notifications call by their published names, with nothing left to do here: the
// record models offer their own drag types, the toolbar is built with the window, Qt repaints the details pane
// itself, and the card's attachment notification shows no menu. Beside them the quit's local backup. Each reports
// its name to the step observer (tests).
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

// --- The local backup at quit. ---

void TKController::doBackup()
{
    noteStep(QStringLiteral("doBackup"));
    (void)FacadeExchange(facade()).doBackup();
}
