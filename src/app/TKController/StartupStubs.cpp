// The members of subsystems not built yet that start-up and quit call, by the names those subsystems publish.
// Each does nothing visible until its issue fills it; each reports its name to the step observer (tests).
#include "app/TKController.h"

// --- Update check (its own issue). ---

void TKController::checkForUpdateWithForceAlert(bool)
{
    noteStep(QStringLiteral("checkForUpdateWithForceAlert"));
}

// --- Start-up prompts and migrations (their own issue). ---

void TKController::showUserSelectionOrLoginScreen()
{
    noteStep(QStringLiteral("showUserSelectionOrLoginScreen"));
}

void TKController::moveAllUsersDataToNewPath()
{
    noteStep(QStringLiteral("moveAllUsersDataToNewPath"));
}

void TKController::performOldDBUpgrade()
{
    noteStep(QStringLiteral("performOldDBUpgrade"));
}

void TKController::setupResentSearchHistory()
{
    noteStep(QStringLiteral("setupResentSearchHistory"));
}

void TKController::showTipoftheDay()
{
    noteStep(QStringLiteral("showTipoftheDay"));
}

void TKController::showExpiredReminders()
{
    noteStep(QStringLiteral("showExpiredReminders"));
}

void TKController::checkForAutoBackup()
{
    noteStep(QStringLiteral("checkForAutoBackup"));
}

void TKController::showRecordsReceivedAlert()
{
    noteStep(QStringLiteral("showRecordsReceivedAlert"));
}

// --- Main window, filters, menus and toolbar (the main-window issue). ---

void TKController::registerRecordDragTypes()
{
    noteStep(QStringLiteral("registerRecordDragTypes"));
}

void TKController::setupToolbarForWindow()
{
    noteStep(QStringLiteral("setupToolbarForWindow"));
}

void TKController::reloadLeftPaneAndSelectFirstRow()
{
    noteStep(QStringLiteral("reloadLeftPaneAndSelectFirstRow"));
}

void TKController::refreshButtonTittles()
{
    noteStep(QStringLiteral("refreshButtonTittles"));
}

void TKController::setRecentSearches(const QVariantList&)
{
    noteStep(QStringLiteral("setRecentSearches"));
}

void TKController::refreshDetailView()
{
    noteStep(QStringLiteral("refreshDetailView"));
}

void TKController::optionsDidChange()
{
    noteStep(QStringLiteral("optionsDidChange"));
}

void TKController::popupType(const QVariant&)
{
    noteStep(QStringLiteral("popupType"));
}

void TKController::addExtractAttachmentMenu(const QVariant&)
{
    noteStep(QStringLiteral("addExtractAttachmentMenu"));
}

void TKController::catgoiesUpdated()
{
    noteStep(QStringLiteral("catgoiesUpdated"));
}

// --- Editors, import and export (their own issues). ---

void TKController::clearTmpFiles()
{
    noteStep(QStringLiteral("clearTmpFiles"));
}

void TKController::importFile(const QString&)
{
    noteStep(QStringLiteral("importFile"));
}

void TKController::openNewDialogWithDict(const QVariantList&)
{
    noteStep(QStringLiteral("openNewDialogWithDict"));
}

void TKController::doBackup()
{
    noteStep(QStringLiteral("doBackup"));
}

bool TKController::checkForOldDBFile()
{
    noteStep(QStringLiteral("checkForOldDBFile"));
    return false;
}

QVariantList TKController::recentSearches()
{
    return {};
}
