#include "lock/LockPanelRules.h"
#include "platform/AlertPresenter.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("LockPanel", text);
}

// AppKit's frames count y up from the bottom edge of the bar; Qt's count down from its top.
QRect fromBottomEdge(int x, int yFromBottom, int width, int height)
{
    return {x, LockPanelRules::kButtonBarHeight - yFromBottom - height, width, height};
}

} // namespace

namespace LockPanelRules {

int cappedFailureCount(int storedCount)
{
    return std::clamp(storedCount, 0, kMaximumPasswordAttempts);
}

QString attemptsLeftText(int failures)
{
    return QStringLiteral("%1 %2")
        .arg(kMaximumPasswordAttempts - cappedFailureCount(failures))
        .arg(tr("attempts left"));
}

bool showsAttemptsLabelOnOpen(int storedCount)
{
    return storedCount >= kFirstFailureWithWait + 1;
}

int waitSecondsAfterFailure(int failures)
{
    if (failures < kFirstFailureWithWait || failures >= kMaximumPasswordAttempts)
        return 0;
    return 5 * failures - 15;
}

QString signInButtonTitle(int secondsLeft)
{
    return secondsLeft > 0 ? tr("Wait %1").arg(secondsLeft) : tr("Sign in");
}

Alert wrongPasswordAlert(bool patternHalfSelected)
{
    if (patternHalfSelected)
        return {kProductAlertTitle,
            tr("Incorrect pattern. Please try again or use the keyboard to enter numeric equivalent of the pattern")};
    return {kProductAlertTitle, tr("The password you entered is incorrect. Please try again.")};
}

FailedAttemptOutcome failedAttemptOutcome(int failures, bool patternHalfSelected)
{
    FailedAttemptOutcome outcome;
    outcome.alert = wrongPasswordAlert(patternHalfSelected);
    if (failures >= kMaximumPasswordAttempts) {
        outcome.blocksAccount = true;
        return outcome;
    }
    if (failures < kFirstFailureWithWait)
        return outcome;
    outcome.waitSeconds = waitSecondsAfterFailure(failures);
    if (failures == kPasswordWarningThreshold)
        outcome.warning = Alert{kProductAlertTitle, tr("Only 5 attempts left !!!")};
    outcome.attemptsLabel = attemptsLeftText(failures);
    return outcome;
}

Alert accountBlockedAlert(const QString& supportAddress)
{
    return {tr("Account Blocked"),
        tr("An incorrect password has been entered 10 times. As a security precaution, local records will be deleted "
           "and your account blocked. To verify your identity and unblock your account, send an email to ")
            + supportAddress};
}

QString biometricPromptReason()
{
    return tr("Authenticate to login in Tessarin");
}

QString biometricNotAvailableMessage()
{
    return tr("TouchID Not available");
}

QString biometricFailureMessage(const std::optional<QString>& error)
{
    if (error && !error->isEmpty())
        return *error;
    return tr("Authentication failed : unknown reason");
}

QRect signInButtonFrame(bool biometricButtonShown)
{
    return biometricButtonShown ? fromBottomEdge(73, 30, 240, 40) : fromBottomEdge(27, 30, 286, 40);
}

QRect biometricButtonFrame()
{
    return fromBottomEdge(27, 30, 40, 40);
}

} // namespace LockPanelRules
