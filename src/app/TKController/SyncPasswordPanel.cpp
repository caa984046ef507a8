// The sync lock panel, through which a synchronisation asks for the password of a protected database on the other
// side, and the sync progress panel it takes down meanwhile. Synchronisers ask from their own threads; every
// window is touched on the main thread only.
#include "app/TKController.h"
#include "app/TKController/PasswordWindows.h"

#include "app/PasswordPanelKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "lock/SyncLockPanel.h"
#include "lock/SyncProgressPanel.h"
#include "lock/TSNPatternViewController.h"
#include "model/TKUserDefaults.h"
#include "platform/MainThread.h"
#include "platform/Scheduler.h"
#include "widgets/ModalSession.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace PasswordPanelKeys;

namespace {

constexpr int kPatternHeight = 552;
constexpr int kKeyboardHeight = 240;
constexpr std::int64_t kProgressRefreshMs = 1000;

} // namespace

void SyncGridVerifier::verifyPatternLockPassword(const QString& pattern, TSNPatternViewController&)
{
    m_controller.syncLockPanel().passwordField()->setText(pattern);
    m_controller.syncLockPanelOK();
}

SyncLockPanel& TKController::syncLockPanel()
{
    auto& windows = passwordWindows();
    if (!windows.syncLock) {
        windows.syncLock = std::make_unique<SyncLockPanel>();
        SyncLockPanel* panel = windows.syncLock.get();
        windows.syncGrid = new TSNPatternViewController(&windows);
        windows.syncGrid->setVerifier(&windows.syncVerifier);
        panel->addPatternTab(*windows.syncGrid);
        connect(panel, &SyncLockPanel::okRequested, this, &TKController::syncLockPanelOK);
        connect(panel, &SyncLockPanel::quitRequested, this, &TKController::syncLockPanelQuit);
        connect(panel, &SyncLockPanel::switchRequested, this, &TKController::syncLockPanelPattern);
    }
    return *windows.syncLock;
}

SyncProgressPanel& TKController::syncProgressPanel()
{
    auto& windows = passwordWindows();
    if (!windows.syncProgress)
        windows.syncProgress = std::make_unique<SyncProgressPanel>();
    return *windows.syncProgress;
}

int TKController::showSyncPasswordPanelForNewUser()
{
    int response = ModalSession::kModalResponseAbort;
    onMainAndWait([this, &response] {
        dismissSyncProgresssss();
        SyncLockPanel& panel = syncLockPanel();
        passwordWindows().syncGrid->makeViewGreen();
        panel.passwordField()->setText(QString());
        const bool pattern = store().objectForKey(kLastSyncPasswordType).toInt() == kLastSyncTypePattern;
        panel.switchButton()->setProperty(
            "tag", pattern ? SyncLockPanel::kSwitchToPatternTag : SyncLockPanel::kSwitchToKeyboardTag);
        syncLockPanelPattern(); // shows the method used last
        QPointer<QLineEdit> field = panel.passwordField();
        Scheduler::instance().callAfter(
            0,
            [field] {
                if (field && field->isVisible())
                    field->setFocus(Qt::OtherFocusReason);
            },
            Scheduler::Mode::Modal);
        response = ModalSession::run(panel);
        // The lock flag stays as it was: a synchronisation that asked while the application was locked must not
        // show the records behind a lock panel that is still up.
        // Queued, so the answer reaches the caller before the progress panel's session starts.
        onMain([this] { displaySyncProgresssss(); });
    });
    return response;
}

void TKController::syncLockPanelOK()
{
    SyncLockPanel& panel = syncLockPanel();
    TessarinDataBaseWrapper::savePasswordForSync(panel.passwordField()->text());
    panel.passwordField()->setText(QString()); // the slot keeps the one copy
    passwordWindows().syncGrid->makeViewGreen();
    panel.accept(); // the stop response
}

void TKController::syncLockPanelQuit()
{
    syncLockPanel().reject(); // the abort response
}

void TKController::syncLockPanelPattern()
{
    SyncLockPanel& panel = syncLockPanel();
    QPushButton* button = panel.switchButton();
    if (button->property("tag").toInt() == SyncLockPanel::kSwitchToPatternTag) {
        panel.showTab(SyncLockPanel::kPatternTab);
        panel.setFixedHeight(kPatternHeight);
        passwordWindows().syncGrid->makeViewGreen();
        button->setProperty("tag", SyncLockPanel::kSwitchToKeyboardTag);
        store().setValue(kLastSyncTypePattern, kLastSyncPasswordType);
        button->setText(QCoreApplication::translate("SyncLockPanel", "Keyboard"));
    } else {
        panel.showTab(SyncLockPanel::kKeyboardTab);
        panel.setFixedHeight(kKeyboardHeight);
        button->setProperty("tag", SyncLockPanel::kSwitchToPatternTag);
        store().setValue(kLastSyncTypeKeyboard, kLastSyncPasswordType);
        panel.passwordField()->setText(QString());
        button->setText(QCoreApplication::translate("SyncLockPanel", "Pattern"));
        panel.passwordField()->selectAll();
        panel.passwordField()->setFocus(Qt::OtherFocusReason);
    }
}

void TKController::displaySyncProgresssss()
{
    if (!isMainThread()) {
        onMain([this] { displaySyncProgresssss(); });
        return;
    }
    SyncProgressPanel& panel = syncProgressPanel();
    if (panel.isVisible())
        return;
    panel.startAnimation();
    const Scheduler::CallId refresh = Scheduler::instance().callRepeating(
        kProgressRefreshMs, [this] { updateSyncProgressStatus(mSyncStaus()); }, Scheduler::Mode::Modal);
    (void)ModalSession::run(panel);
    Scheduler::instance().cancel(refresh);
}

void TKController::dismissSyncProgresssss()
{
    if (!isMainThread()) {
        onMain([this] { dismissSyncProgresssss(); });
        return;
    }
    SyncProgressPanel& panel = syncProgressPanel();
    // Ends the progress panel's own session (the abort response), never another window's.
    if (panel.isVisible())
        panel.reject();
    updateUI();
    panel.hide();
    panel.stopAnimation();
}
