#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"
#include "ScreenshotStandIn.h"

#include "lock/CloudSignInPanel.h"
#include "lock/LockPanel.h"
#include "lock/LockPanelRules.h"
#include "lock/LockPanelTabView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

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

enum class SignInState { Text, Pattern, WaitAfterFifthFailure };

QImage cloudSignInPanel(SignInState state)
{
    QObject owner;
    LockPanel lock;
    CloudSignInPanel panel;
    createLockPanelTabView(lock, nullptr, nullptr, &owner, &panel);
    // The account the cloud stand-in keeps for the connected screens.
    panel.userPopup()->addItem(ScreenshotStandIn::kAccount);
    panel.emailLabel()->setText(QStringLiteral("Email: ") + ScreenshotStandIn::kAccount);
    panel.sampleRecordsButton()->setChecked(true);
    switch (state) {
    case SignInState::Text:
        break;
    case SignInState::Pattern:
        panel.showEntryKind(true);
        break;
    case SignInState::WaitAfterFifthFailure: {
        const auto outcome = LockPanelRules::failedAttemptOutcome(5, false);
        panel.showAttemptsLabel(*outcome.attemptsLabel);
        panel.showSecondsLeft(outcome.waitSeconds - 1);
        break;
    }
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
    list.push_back({"cloud-sign-in", "text", [] { return cloudSignInPanel(SignInState::Text); }});
    list.push_back({"cloud-sign-in", "pattern", [] { return cloudSignInPanel(SignInState::Pattern); }});
    list.push_back({"cloud-sign-in", "wait-after-fifth-failure",
        [] { return cloudSignInPanel(SignInState::WaitAfterFifthFailure); }});
}
