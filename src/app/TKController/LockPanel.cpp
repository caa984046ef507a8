// The lock panel's members that start-up and auto-lock call. The lock panel is built by its own issue; until then
// these do nothing visible.
#include "app/TKController.h"

void TKController::createLockPanelTabView()
{
    noteStep(QStringLiteral("createLockPanelTabView"));
}

void TKController::initializePasswordPanel()
{
    noteStep(QStringLiteral("initializePasswordPanel"));
}

void TKController::performInitialPasswordCheck()
{
    noteStep(QStringLiteral("performInitialPasswordCheck"));
}

void TKController::addUpdatedAutoLockDetails()
{
    noteStep(QStringLiteral("addUpdatedAutoLockDetails"));
}

void TKController::showLockPanel(bool show)
{
    noteStep(show ? QStringLiteral("showLockPanel") : QStringLiteral("hideLockPanel"));
}

void TKController::verifyPatternLockPassword(const QString&, TSNPatternViewController&)
{
    noteStep(QStringLiteral("verifyPatternLockPassword"));
}
