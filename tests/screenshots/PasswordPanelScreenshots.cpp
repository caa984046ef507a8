#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "facade/TessarinDataBaseWrapper.h"
#include "lock/CloudSyncChangePasswordPanel.h"
#include "lock/CloudSyncPasswordPanel.h"
#include "lock/PasswordPanel.h"
#include "lock/StartupPasswordPanel.h"
#include "lock/SyncLockPanel.h"
#include "lock/TSNPatternSetPasswordWindowController.h"
#include "lock/TSNPatternViewController.h"
#include "model/TKUserDefaults.h"
#include "platform/Scheduler.h"
#include "widgets/RevealablePasswordField.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QImage firstRunPanel()
{
    StartupPasswordPanel panel;
    panel.userLine()->setText(QStringLiteral("User: Anna"));
    panel.syncMethodLine()->setText(QStringLiteral("I don't need Tessarin Sync"));
    panel.newPassword()->setText(QStringLiteral("Blue-Kettle-4")); // rated Good
    panel.confirmPassword()->setText(QStringLiteral("Blue-Kettle-4"));
    panel.hintField()->setText(QStringLiteral("the kitchen"));
    return grabShown(panel);
}

QImage changePanel()
{
    PasswordPanel panel;
    panel.setOldPasswordShown(true);
    panel.showUser(QStringLiteral("anna@example.org"), true);
    panel.oldPassword()->setText(QStringLiteral("Correct-Horse-7"));
    panel.newPassword()->setText(QStringLiteral("abc"));
    return grabShown(panel);
}

enum class PatternState { OldStep, NewStep, ConfirmStep, Help };

QImage patternWindow(PatternState state)
{
    TessarinDataBaseWrapper& facade = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    // The old step is shown only to a user who has a password.
    const bool withPassword = state == PatternState::OldStep;
    if (withPassword)
        (void)facade.storePassword(QStringLiteral("Correct-Horse-7"));
    TSNPatternSetPasswordWindowController window(facade, TKUserDefaults::standardUserDefaults());
    window.configureUI();
    if (state == PatternState::ConfirmStep) {
        window.patternViewController()->touchEndedWithString(QStringLiteral("1235"));
        window.didPressContinue();
    }
    QImage image;
    if (state == PatternState::Help) {
        window.didPressHelp();
        window.show();
        QElapsedTimer timer;
        timer.start();
        while (window.currentHelpPictureName().isEmpty() && timer.elapsed() < 3000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        image = grabShown(window);
        window.didPressHelp();
    } else {
        image = grabShown(window);
    }
    if (withPassword)
        (void)facade.storePassword(QString());
    return image;
}

QImage syncLockPanel(int tab)
{
    SyncLockPanel panel;
    TSNPatternViewController grid;
    panel.addPatternTab(grid);
    panel.showTab(tab);
    panel.setFixedHeight(tab == SyncLockPanel::kPatternTab ? 552 : 240);
    panel.switchButton()->setText(
        tab == SyncLockPanel::kPatternTab ? QStringLiteral("Keyboard") : QStringLiteral("Pattern"));
    if (tab == SyncLockPanel::kKeyboardTab)
        panel.passwordField()->setText(QStringLiteral("not shown"));
    return grabShown(panel);
}

QImage cloudChangePasswordPanel()
{
    CloudSyncChangePasswordPanel panel;
    panel.userPopup()->addItem(QStringLiteral("anna@example.org"));
    panel.newPassword()->setText(QStringLiteral("not shown"));
    return grabShown(panel);
}

QImage cloudPasswordPanel(bool forgot)
{
    CloudSyncPasswordPanel panel;
    panel.userPopup()->addItem(QStringLiteral("anna@example.org"));
    panel.oldPassword()->setText(QStringLiteral("not shown"));
    panel.newPassword()->setText(QStringLiteral("not shown"));
    panel.forgotSwitch()->setChecked(forgot);
    panel.forgotElement()->setVisible(forgot);
    return grabShown(panel);
}

} // namespace

void registerPasswordPanelScreenshots(ScreenshotList& list)
{
    list.push_back({"first-run-password-panel", "strength-good", [] { return firstRunPanel(); }});
    list.push_back({"change-password-panel", "with-old-password", [] { return changePanel(); }});
    list.push_back({"set-pattern-window", "step1-old", [] { return patternWindow(PatternState::OldStep); }});
    list.push_back({"set-pattern-window", "step2-new", [] { return patternWindow(PatternState::NewStep); }});
    list.push_back({"set-pattern-window", "step3-confirm", [] { return patternWindow(PatternState::ConfirmStep); }});
    list.push_back({"set-pattern-window", "help-picture", [] { return patternWindow(PatternState::Help); }});
    list.push_back({"sync-lock-panel", "keyboard", [] { return syncLockPanel(SyncLockPanel::kKeyboardTab); }});
    list.push_back({"sync-lock-panel", "pattern", [] { return syncLockPanel(SyncLockPanel::kPatternTab); }});
    list.push_back({"cloud-password-change-panel", "new-password", [] { return cloudChangePasswordPanel(); }});
    list.push_back({"cloud-password-panel", "forgot-hidden", [] { return cloudPasswordPanel(false); }});
    list.push_back({"cloud-password-panel", "forgot-shown", [] { return cloudPasswordPanel(true); }});
}
