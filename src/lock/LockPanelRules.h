#pragma once

#include <QRect>
#include <QString>

#include <optional>

// The rules of the lock panel that do not need a window: the failed-attempt table (messages, waits, the attempts
// label, the lock-out), the texts of the sign-in button and the frames of the buttons. The application's unlock
// flow asks these; the panel (LockPanel) only shows what they answer.
namespace LockPanelRules {

inline constexpr int kMaximumPasswordAttempts = 10;
inline constexpr int kPasswordWarningThreshold = 5;
// The first failure in a row that makes the user wait.
inline constexpr int kFirstFailureWithWait = 4;

// A stored failure count as the panel uses it: below 0 (a damaged entry) counts as 0, above the maximum as the
// maximum.
int cappedFailureCount(int storedCount);

// "%d attempts left" with the attempts left after `failures` failures in a row (never below 0).
QString attemptsLeftText(int failures);
// Whether the panel opens with the attempts label shown for a stored failure count.
bool showsAttemptsLabelOnOpen(int storedCount);

// Seconds the user waits after the n-th failure in a row: 5n - 15 for the 4th to the 9th, otherwise none.
int waitSecondsAfterFailure(int failures);
// The sign-in button's title with that many seconds of a wait left: "Wait n", or "Sign in" when none is left.
QString signInButtonTitle(int secondsLeft);

// The alert of one wrong password, worded for the half of the switch in use when it was given.
struct Alert {
    QString title;
    QString message;
};
Alert wrongPasswordAlert(bool patternHalfSelected);

// Everything one failure brings, with n the failure count after it.
struct FailedAttemptOutcome {
    Alert alert;
    // 0: no wait.
    int waitSeconds = 0;
    // The warning shown after the alert ("Only 5 attempts left !!!" at the 5th), if any.
    std::optional<Alert> warning;
    // The attempts label after it, if it is shown.
    std::optional<QString> attemptsLabel;
    // The tenth failure (or later): the sign-in button is disabled, the account blocked and the application quits.
    bool blocksAccount = false;
};
FailedAttemptOutcome failedAttemptOutcome(int failures, bool patternHalfSelected);

// The message of the lock-out, ending in the address people write to about a blocked account.
Alert accountBlockedAlert(const QString& supportAddress);

// The reason the biometric prompt gives, and the message when its policy cannot be evaluated.
QString biometricPromptReason();
QString biometricNotAvailableMessage();
// The message shown when the biometric prompt fails: the service's reason, or a fixed text when it gave none.
QString biometricFailureMessage(const std::optional<QString>& error);

// The height of the panel's button bar, whose y-up frames below are given from its bottom edge.
inline constexpr int kButtonBarHeight = 100;
// The sign-in button's frame in the button bar (Qt's y-down coordinates): x 27, 30 above the bottom, 286 × 40 on its
// own; x 73, 240 wide beside the biometric button.
QRect signInButtonFrame(bool biometricButtonShown);
// The biometric button's frame in the button bar, left of the sign-in button.
QRect biometricButtonFrame();

} // namespace LockPanelRules
