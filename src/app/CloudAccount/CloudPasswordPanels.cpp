// The two cloud password panels: the one that asks for the new cloud password while the application runs, and the
// one at start-up that re-keys the local database (or, when the old password is forgotten, rebuilds it from the
// account with the old file kept aside).
#include "app/CloudAccount.h"

#include "app/CloudAccount/SharedStores.h"
#include "app/CloudAccountHost.h"
#include "app/LockPanelHost.h"
#include "app/PasswordPanelKeys.h"
#include "app/StartupPreferenceKeys.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/TSNRequestManager.h"
#include "facade/DistributedNotificationPoster.h"
#include "facade/ShellHooks.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "facade/UserPreferenceKeys.h"
#include "lock/CloudSignInPanel.h"
#include "lock/CloudSyncChangePasswordPanel.h"
#include "lock/CloudSyncPasswordPanel.h"
#include "lock/MasterPasswordRule.h"
#include "model/DebugLogWriter.h"
#include "model/TKUserDefaults.h"
#include "platform/AlertPresenter.h"
#include "platform/SoundPlayer.h"
#include "widgets/ModalSession.h"
#include "widgets/RevealablePasswordField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

using CloudAccountStores::facade;
using CloudAccountStores::store;

namespace {

void cloudPanelsAlert(const QString& title, const QString& message)
{
    TKRunAlertPanel(title, message, QStringLiteral("OK"));
}

// The user's old database file renamed in its folder with the time, so that its local-only and unsent records are
// kept; false when it could not be moved.
bool cloudPanelsMoveAside(const QString& path)
{
    if (!QFileInfo::exists(path))
        return true;
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    return QFile::rename(path, path + QStringLiteral(".") + stamp);
}

} // namespace

CloudSyncChangePasswordPanel& CloudAccount::cloudSyncChangePasswordPanel()
{
    if (!m_cloudChangePanel) {
        m_cloudChangePanel = std::make_unique<CloudSyncChangePasswordPanel>();
        CloudSyncChangePasswordPanel* panel = m_cloudChangePanel.get();
        setPasswordWindowForCode(PasswordPanelKeys::kCloudPasswordChangeVisible, panel);
        connect(
            panel, &CloudSyncChangePasswordPanel::okRequested, this, &CloudAccount::changePwdOkPanelWhenAppIsRunning);
        connect(panel, &CloudSyncChangePasswordPanel::quitRequested, this,
            &CloudAccount::changePwdQuitPanelWhenAppIsRunning);
    }
    return *m_cloudChangePanel;
}

CloudSyncPasswordPanel& CloudAccount::cloudSyncPasswordPanel()
{
    if (!m_cloudPasswordPanel) {
        m_cloudPasswordPanel = std::make_unique<CloudSyncPasswordPanel>();
        CloudSyncPasswordPanel* panel = m_cloudPasswordPanel.get();
        setPasswordWindowForCode(PasswordPanelKeys::kCloudPasswordVisible, panel);
        connect(panel, &CloudSyncPasswordPanel::okRequested, this, &CloudAccount::cloudSyncPasswordPanelOK);
        connect(
            panel, &CloudSyncPasswordPanel::cancelRequested, this, &CloudAccount::CloudServerPasswordlockPanelCancel);
        connect(panel, &CloudSyncPasswordPanel::quitRequested, this, &CloudAccount::CloudServerPasswordlockPanelQuit);
        connect(panel, &CloudSyncPasswordPanel::forgotToggled, this, &CloudAccount::ForgotPasssword);
    }
    return *m_cloudPasswordPanel;
}

void CloudAccount::initializeCloudSyncPasswordChangePasswordPanel()
{
    // Each panel has its own pop-up; the one of the panel about to be shown is filled.
    QComboBox* popup = m_host.visibleWindow() == PasswordPanelKeys::kCloudPasswordVisible
        ? cloudSyncPasswordPanel().userPopup()
        : cloudSyncChangePasswordPanel().userPopup();
    popup->clear();
    popup->addItems(facade().getUsers());
    popup->setCurrentText(facade().getDefaultUser());
}

// --- While the application runs ---

void CloudAccount::cloudSyncSetPassword(int)
{
    m_host.noteStep(QStringLiteral("cloudSyncSetPassword"));
    CloudSyncChangePasswordPanel& panel = cloudSyncChangePasswordPanel();
    LockPanelHost& lock = m_host.lockPanelHost();
    if (panel.isVisible() || lock.shouldLockInfoDisplay())
        return;
    lock.setShouldLockInfoDisplay(true);
    lock.reloadRecordTable();
    lock.setVisibleWindow(ShellHooks::kVisibleWindowNone);
    initializeCloudSyncPasswordChangePasswordPanel();
    panel.clearPasswords();
    panel.newPassword()->selectAllAndFocus();
    (void)ModalSession::run(panel);
    dismissProgressWindow();
    panel.hide();
}

void CloudAccount::changePwdOkPanelWhenAppIsRunning()
{
    CloudSyncChangePasswordPanel& panel = cloudSyncChangePasswordPanel();
    const QString newPassword = panel.newPassword()->text();
    if (!TSNRequestManager::isNetworkAvalable())
        return;
    if (!m_host.lockPanelHost().isValidPassword(newPassword, false)) {
        cloudPanelsAlert(MasterPasswordRule::alertTitle(), MasterPasswordRule::refusalMessage());
        panel.clearPasswords();
        return;
    }
    m_host.lockPanelHost().setVisibleWindow(PasswordPanelKeys::kCloudPasswordChangeVisible);
    // The sheet first: a request that cannot go out is answered at once, on this thread.
    showProgressWindowWithWindow(&panel);
    (void)logiWithNewPassword(
        {{QStringLiteral("password"), newPassword}, {QStringLiteral("userName"), facade().getDefaultUser()}});
}

void CloudAccount::changePwdQuitPanelWhenAppIsRunning()
{
    // The ordinary quit: the database is saved under the master password it has, and the next start asks for it
    // (and, once signed in to the service, for the new cloud password again).
    // A quit the person cancels (a question of the quit) leaves the panel up, its session running.
    cloudSyncChangePasswordPanel().clearPasswords();
    m_host.lockPanelHost().terminate();
}

void CloudAccount::cloudPasswordChangeSucceeded()
{
    setPasswordFrom(QString(), cloudSyncChangePasswordPanel().newPassword()->text(), QString(), QString());
    m_host.lockPanelHost().setShouldLockInfoDisplay(false);
    m_host.lockPanelHost().reloadRecordTable();
    ModalSession::abortModal();
    (void)facade().setPasswordTypePattern(false, facade().getDefaultUser()); // stores the flag only; cannot fail
}

// --- At start-up ---

void CloudAccount::showInitialCloudSyncChangePassword(int)
{
    m_host.noteStep(QStringLiteral("showInitialCloudSyncChangePassword"));
    // The sign-in makes the password anew: no second password window over it.
    if (m_cloudSignInPanel && m_cloudSignInPanel->isVisible())
        return;
    CloudSyncPasswordPanel& panel = cloudSyncPasswordPanel();
    LockPanelHost& lock = m_host.lockPanelHost();
    lock.setVisibleWindow(PasswordPanelKeys::kCloudPasswordVisible); // so that the panel's pop-up is filled
    initializeCloudSyncPasswordChangePasswordPanel();
    lock.setVisibleWindow(ShellHooks::kVisibleWindowNone);
    panel.oldPassword()->clear();
    panel.newPassword()->clear();
    ForgotPasssword();
    panel.oldPassword()->setFocus();
    (void)ModalSession::run(panel);
    dismissProgressWindow();
    panel.hide();
}

void CloudAccount::ForgotPasssword()
{
    CloudSyncPasswordPanel& panel = cloudSyncPasswordPanel();
    panel.forgotElement()->setVisible(panel.forgotSwitch()->isChecked());
}

bool CloudAccount::verifyOldPwd(const QString& oldPassword, const QString& newPassword)
{
    if (!TSNRequestManager::isNetworkAvalable())
        return false;
    const QString user = cloudSyncPasswordPanel().userPopup()->currentText();
    if (facade().isPasswordEnableForUser(user, nullptr)
        && !facade().validatePasswordForUser(user, oldPassword, nullptr)) {
        cloudPanelsAlert(QStringLiteral("Tessarin Dadi"), MasterPasswordRule::oldPasswordIncorrectMessage());
        return false;
    }
    if (!m_host.lockPanelHost().isValidPassword(newPassword, false)) {
        cloudPanelsAlert(MasterPasswordRule::alertTitle(), MasterPasswordRule::refusalMessage());
        return false;
    }
    return true;
}

void CloudAccount::cloudSyncPasswordPanelOK()
{
    CloudSyncPasswordPanel& panel = cloudSyncPasswordPanel();
    const QString user = panel.userPopup()->currentText();
    const QString newPassword = panel.newPassword()->text();
    if (!panel.forgotElementShown()) {
        if (!verifyOldPwd(panel.oldPassword()->text(), newPassword)) {
            panel.oldPassword()->clear();
            panel.newPassword()->clear();
            return;
        }
    } else {
        if (!TSNRequestManager::isNetworkAvalable())
            return;
        // A forgotten password is no error: the database is rebuilt from the account.
        if (facade().isPasswordEnableForUser(user, nullptr)
            && !facade().validatePasswordForUser(user, panel.oldPassword()->text(), nullptr))
            panel.oldPassword()->clear();
        if (!m_host.lockPanelHost().isValidPassword(newPassword, false)) {
            cloudPanelsAlert(MasterPasswordRule::alertTitle(), MasterPasswordRule::refusalMessage());
            panel.oldPassword()->clear();
            panel.newPassword()->clear();
            return;
        }
    }
    m_host.lockPanelHost().setVisibleWindow(PasswordPanelKeys::kCloudPasswordVisible);
    // The one user this change is about, in every step after the answer.
    m_cloudPasswordPanelUser = user;
    showProgressWindowWithWindow(&panel);
    (void)logiWithNewPassword({{QStringLiteral("password"), newPassword}, {QStringLiteral("userName"), user}});
}

void CloudAccount::CloudServerPasswordlockPanelCancel()
{
    LockPanelHost& lock = m_host.lockPanelHost();
    lock.setVisibleWindow(ShellHooks::kVisibleWindowNone);
    lock.setMSaveBackUpIsDone(true);
    ModalSession::abortModal();
    lock.terminate();
}

void CloudAccount::CloudServerPasswordlockPanelQuit()
{
    CloudServerPasswordlockPanelCancel();
}

void CloudAccount::initializeAndChangeTheLocalaDatabasePassword()
{
    CloudSyncPasswordPanel& panel = cloudSyncPasswordPanel();
    QString oldPassword = panel.oldPassword()->text();
    const QString newPassword = panel.newPassword()->text();
    const QString user =
        m_cloudPasswordPanelUser.isEmpty() ? panel.userPopup()->currentText() : m_cloudPasswordPanelUser;
    if (store().objectForKey(StartupKeys::kPlaySoundOnLockAndUnlock).toInt() == 1)
        SoundPlayer::shared().play(SoundPlayer::kLockSoundName);
    m_host.lockPanelHost().addLoginEvent();
    if (facade().setNumberofAttemptsLeft(0, user) != FacadeResult::Success)
        m_host.debugLog().writeObject(QStringLiteral("Cloud password panel: the failure count was not stored"));
    (void)facade().setPasswordTypePattern(false, user); // stores the flag only; cannot fail

    const QString previousUser = facade().getDefaultUser();
    if (panel.forgotElementShown()) {
        FacadeResult found = FacadeResult::Success;
        const QString path = facade().databaseFilePathForUser(user, &found);
        if (found == FacadeResult::Success && !path.isEmpty()) {
            store().setSyncValue(0, CloudKeys::kLastUpdatedTimestamp, user);
            if (!cloudPanelsMoveAside(path)) {
                m_host.debugLog().writeObject(
                    QStringLiteral("Cloud password panel: the old database could not be moved"));
                cloudPanelsAlert(QStringLiteral("Tessarin Dadi"),
                    QStringLiteral("The old database could not be moved aside. Nothing was changed."));
                return;
            }
            oldPassword.clear();
        }
    }
    if (user != previousUser) {
        if (facade().setCurrentUser(user) != FacadeResult::Success)
            m_host.debugLog().writeObject(QStringLiteral("Cloud password panel: the user could not be made current"));
        else
            postDistributedNotification(kDefaultUserChangedNotification);
    } else if (oldPassword.isEmpty()) {
        facade().readDatabaseFromUser(user); // the new, empty file the account fills
    }
    // The user is current first, so that a first password goes to that user's new file.
    if (oldPassword.isEmpty())
        setPasswordForInitialLaunchWithPassword(newPassword);
    else if (!facade().decryptWrapperWithPassword(oldPassword))
        m_host.debugLog().writeObject(QStringLiteral("Cloud password panel: the database could not be opened"));
    setPasswordFrom(QString(), newPassword, QString(), QString());
    (void)facade().setPasswordTypePattern(false, user); // stores the flag only; cannot fail
    m_cloudPasswordPanelUser.clear();
    m_host.lockPanelHost().showUnlockedDatabase();
}
