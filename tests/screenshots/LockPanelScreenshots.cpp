#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "lock/LockPanel.h"
#include "lock/LockPanelRules.h"
#include "lock/LockPanelTabView.h"

#include <QApplication>

namespace {

// The states of the lock panel the unlock flow sets, each on a fresh panel with its grids.
enum class PanelState { Password, Pattern, WaitAfterFifthFailure, WithTouchID };

QImage lockPanel(PanelState state)
{
    QObject owner;
    LockPanel panel;
    createLockPanelTabView(panel, nullptr, nullptr, &owner);
    panel.initializePasswordPanel(QStringLiteral("Anna"));
    switch (state) {
    case PanelState::Password:
        panel.setPasswordText(QStringLiteral("not shown"));
        break;
    case PanelState::Pattern:
        panel.lockPanelPattern(LockPanel::UnlockMethod::Pattern);
        break;
    case PanelState::WaitAfterFifthFailure: {
        const auto outcome = LockPanelRules::failedAttemptOutcome(5, false);
        panel.showAttemptsLabel(*outcome.attemptsLabel);
        panel.showSecondsLeft(outcome.waitSeconds - 1);
        break;
    }
    case PanelState::WithTouchID:
        panel.setTouchIDButtonShown(true);
        break;
    }
    return grabShown(panel);
}

} // namespace

void registerLockPanelScreenshots(ScreenshotList& list)
{
    list.push_back({"lock-panel", "password", [] { return lockPanel(PanelState::Password); }});
    list.push_back({"lock-panel", "pattern", [] { return lockPanel(PanelState::Pattern); }});
    list.push_back(
        {"lock-panel", "wait-after-fifth-failure", [] { return lockPanel(PanelState::WaitAfterFifthFailure); }});
    list.push_back({"lock-panel", "touch-id", [] { return lockPanel(PanelState::WithTouchID); }});
}
