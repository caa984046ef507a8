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
    grids.sync = new TSNPatternViewController(owner);
    for (TSNPatternViewController* grid : {grids.lock, grids.sync})
        grid->setVerifier(verifier);
    lockPanel.addPatternTab(*grids.lock);
    if (syncTabView)
        syncTabView->addTab(grids.sync->view(), QCoreApplication::translate("LockPanel", "Pattern"));
    if (signInPanel) {
        grids.signIn = new TSNPatternViewController(owner);
        grids.signIn->setVerifier(verifier);
        signInPanel->addPatternTab(*grids.signIn);
    }
    return grids;
}
