#include "lock/LockPanelTabView.h"

#include "lock/CloudSignInPanel.h"
#include "lock/LockPanel.h"
#include "lock/TSNPatternView.h"
#include "lock/TSNPatternViewController.h"

#include <QCoreApplication>
#include <QTabWidget>

LockPanelPatternGrids createLockPanelTabView(LockPanel& lockPanel, QTabWidget* syncTabView, PatternVerifier* verifier,
    QObject* owner, CloudSignInPanel* signInPanel)
{
    LockPanelPatternGrids grids;
    grids.lock = new TSNPatternViewController(owner);
    grids.lock->setVerifier(verifier);
    lockPanel.addPatternTab(*grids.lock);
    // A grid is dozens of pictured widgets: none is made for a panel that is not there.
    if (syncTabView) {
        grids.sync = new TSNPatternViewController(owner);
        grids.sync->setVerifier(verifier);
        syncTabView->addTab(grids.sync->view(), QCoreApplication::translate("LockPanel", "Pattern"));
    }
    if (signInPanel)
        grids.signIn = addSignInPatternTab(*signInPanel, verifier, owner);
    return grids;
}

TSNPatternViewController* addSignInPatternTab(CloudSignInPanel& signInPanel, PatternVerifier* verifier, QObject* owner)
{
    auto* grid = new TSNPatternViewController(owner);
    grid->setVerifier(verifier);
    signInPanel.addPatternTab(*grid);
    return grid;
}
