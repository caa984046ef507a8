// Switching the signed-in user: the lock panel asks for the chosen user's password, the user's records are opened
// with the password the panel verified, and the user is registered and checked with the cloud service. The user is
// chosen by a sender, or in the lock panel's pop-up at start-up and at a lock.
#include "app/LockFlow.h"

#include "app/CloudAccount.h"
#include "app/LockFlowHost.h"
#include "cloud/CloudPreferenceKeys.h"
#include "facade/DistributedNotificationPoster.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "facade/UserPreferenceKeys.h"
#include "lock/LockPanel.h"
#include "model/DebugLogWriter.h"
#include "model/TKUserDefaults.h"
#include "platform/AlertPresenter.h"

#include <QPushButton>

namespace {

// The status of an account the service has not answered for yet.
constexpr int kUserSwitchStatusNotYetKnown = 100;

// The user a sender names: its title (a menu item's text), or the text itself.
QString userSwitchSenderTitle(const QVariant& sender)
{
    if (sender.canConvert<QObject*>()) {
        if (const QObject* object = sender.value<QObject*>())
            return object->property("text").toString();
    }
    return sender.toString();
}

// Unlocks the current user's records; a database without a master password is open already.
bool userSwitchOpenCurrent(TessarinDataBaseWrapper& wrapper, const QString& password)
{
    FacadeResult code = FacadeResult::Success;
    return !wrapper.isPasswordEnableForUser(wrapper.getDefaultUser(), &code)
        || wrapper.decryptWrapperWithPassword(password);
}

void userSwitchTitleQuitButton(LockPanel& panel, const QString& title)
{
    if (auto* quit = panel.findChild<QPushButton*>(QStringLiteral("mLockPanelQuitButton")))
        quit->setText(title);
}

} // namespace

void LockFlow::logoutUser(const QVariant& sender)
{
    m_host.noteStep(QStringLiteral("logoutUser"));
    const QString chosen = userSwitchSenderTitle(sender);
    TessarinDataBaseWrapper& wrapper = facade();
    CloudAccount& account = m_host.cloudAccount();
    wrapper.removePasswordToKeychain();
    account.cancelAllOperations();
    m_host.leaveUser();

    if (switchToUserAfterLockPanel(chosen)) {
        m_host.showSwitchedUser();
        account.selectItemWithTitleInmUserPopupButton(wrapper.getDefaultUser());
    }

    // For the user now current, whether the switch happened or not.
    userSwitchTitleQuitButton(lockPanel(), QStringLiteral("Quit"));
    enterCurrentUser();
    restartAutoLockWait();
    m_host.showMainWindow();
}

void LockFlow::enterCurrentUser()
{
    TessarinDataBaseWrapper& wrapper = facade();
    CloudAccount& account = m_host.cloudAccount();
    m_host.enterUser();
    wrapper.createCloudSyncUser();
    const QString user = wrapper.getDefaultUser();
    FacadeResult code = FacadeResult::Success;
    if (wrapper.isPasswordEnableForUser(user, &code))
        account.saveUserCloudSyncStatusForEmailId(user);
    else
        store().setSyncValue(kUserSwitchStatusNotYetKnown, CloudKeys::kUserSubscriptionStatus, user);
    account.hideSyncButton(!account.shouldDisplayHideButton());
    account.upgradeSetiingForCloudServices(1);
    account.authenticateUser();
}

void LockFlow::showUsersInPopup(const QString& selected)
{
    lockPanel().initializePasswordPanel(facade().getUsers(), selected);
}

void LockFlow::switchToUserChosenInPanel()
{
    const QString chosen = lockPanel().selectedUserTitle();
    TessarinDataBaseWrapper& wrapper = facade();
    if (chosen.isEmpty() || chosen == wrapper.getDefaultUser())
        return;
    if (m_leaveUnderPanel) {
        m_host.leaveUser();
        m_leaveUnderPanel = false;
    }
    // The chosen user's records are read locked; the panel's password opens them.
    if (wrapper.setCurrentUser(chosen) != FacadeResult::Success) {
        m_host.debugLog().writeObject(QStringLiteral("popupUserChange : the chosen user could not be made current"));
        showUsersInPopup(wrapper.getDefaultUser());
        return;
    }
    m_switchedInPanel = true;
}

void LockFlow::showUserChosenInPanel()
{
    postDistributedNotification(kDefaultUserChangedNotification);
    m_host.showSwitchedUser();
    enterCurrentUser();
    m_host.showMainWindow();
}

bool LockFlow::switchToUserAfterLockPanel(const QString& chosen)
{
    // A sender that names nobody leaves the current user as it is.
    if (chosen.isEmpty())
        return false;
    TessarinDataBaseWrapper& wrapper = facade();
    const QString leaving = wrapper.getDefaultUser();
    // The lock panel checks the password of the current user, so the chosen user is made current for it; a
    // cancelled panel gives the leaving user back, opened with the password it was opened with, which the session
    // keeps aside meanwhile.
    m_session.setAside();
    const bool switching = chosen != leaving;
    if (switching && wrapper.setCurrentUser(chosen) != FacadeResult::Success) {
        m_host.debugLog().writeObject(QStringLiteral("logoutUser : the chosen user could not be made current"));
        m_session.restoreAside();
        return false;
    }
    // The lock panel's pop-up names the chosen user, now the current one; the sender chose, so the pop-up stays.
    initializePasswordPanel();
    m_host.cloudAccount().selectItemWithTitleInmUserPopupButton(chosen);
    userSwitchTitleQuitButton(lockPanel(), QStringLiteral("Cancel"));
    FacadeResult code = FacadeResult::Success;
    m_numberOfAttempts = wrapper.numberofAttemptsLeft(lockPanel().selectedUserTitle(), &code);
    lockPanel().setUserPopupEnabled(false);
    bool unlocked = showLockPanel(wrapper.getDefaultUser());
    lockPanel().setUserPopupEnabled(true);
    if (unlocked) {
        // The password the panel just verified, not a keychain copy, which may be missing or stale. A database
        // without a master password is open already.
        QString verified = m_session.mPassword();
        unlocked = userSwitchOpenCurrent(wrapper, verified);
        verified.fill(QChar(0));
        if (!unlocked)
            TKRunAlertPanel(QStringLiteral("Tessarin Dadi"),
                QStringLiteral("The database could not be opened with this password. Please try again."),
                QStringLiteral("OK"));
    }
    if (unlocked) {
        m_session.dropAside();
        if (switching)
            postDistributedNotification(kDefaultUserChangedNotification);
        return true;
    }
    m_session.restoreAside();
    if (switching) {
        QString leavingPassword = m_session.mPassword();
        if (wrapper.setCurrentUser(leaving) != FacadeResult::Success
            || !userSwitchOpenCurrent(wrapper, leavingPassword))
            m_host.debugLog().writeObject(QStringLiteral("logoutUser : the previous user could not be opened again"));
        leavingPassword.fill(QChar(0));
        initializePasswordPanel();
    }
    return false;
}
