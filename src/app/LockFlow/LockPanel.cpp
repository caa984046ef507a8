// The lock flow itself (made, installed as the facade's controller hook, the host's part of LockPanelHost) and the
// lock panel's flow: the start-up unlock, locking the running application, typed passwords, drawn patterns and
// biometric unlocking, the failed-attempt waits and lock-out and the hint. The panel (lock/LockPanel) only shows
// states; what happens is decided here with lock/LockPanelRules.
#include "app/LockFlow.h"

#include "app/AccountSupport.h"
#include "app/CloudAccount.h"
#include "app/CloudPanelsState.h"
#include "app/LockFlowHost.h"
#include "app/LockPanelPreferenceKeys.h"
#include "app/StartupPreferenceKeys.h"
#include "facade/DistributedNotificationPoster.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "lock/LockPanel.h"
#include "lock/LockPanelRules.h"
#include "lock/TSNPatternViewController.h"
#include "model/DebugLogWriter.h"
#include "model/TKUserDefaults.h"
#include "platform/AlertPresenter.h"
#include "platform/Biometrics.h"
#include "platform/FreedMemory.h"
#include "platform/MainThread.h"
#include "platform/ReachabilityMonitor.h"
#include "platform/Scheduler.h"
#include "platform/SoundPlayer.h"
#include "widgets/ModalSession.h"
#include "widgets/RevealablePasswordField.h"
#include "widgets/STToast.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPointer>

#include <algorithm>

using namespace StartupKeys;
using namespace LockPanelKeys;

namespace {

const QString kLockPanelTitle = kProductAlertTitle;
const QString kAppTitle = QStringLiteral("Tessarin Dadi");
const QString kLockPanelOK = QStringLiteral("OK");

constexpr int kAccountStatusBlocked = 3;
constexpr int kAccountStatusToRegister = 7;

std::function<std::unique_ptr<LockFlow>(LockFlowHost&)>& flowMaker()
{
    static std::function<std::unique_ptr<LockFlow>(LockFlowHost&)> maker;
    return maker;
}

} // namespace

// --- The flow ---

LockFlow::LockFlow(LockFlowHost& host, QObject* parent)
    : QObject(parent)
    , m_host(host)
{
    ShellHooks::setControllerHook(this);
    // Every input to any window restarts the auto-lock's wait.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

LockFlow::~LockFlow()
{
    ShellHooks::setControllerHook(nullptr);
    for (const Scheduler::CallId id : m_scheduledCalls)
        Scheduler::instance().cancel(id);
    disarmAutoLock();
    delete m_lockPanelWindow;
}

std::unique_ptr<LockFlow> LockFlow::make(LockFlowHost& host)
{
    if (flowMaker())
        return flowMaker()(host);
    return std::make_unique<LockFlow>(host);
}

void LockFlow::setMakerForTesting(std::function<std::unique_ptr<LockFlow>(LockFlowHost&)> maker)
{
    flowMaker() = std::move(maker);
}

void LockFlow::setMPassword(const QString& password)
{
    m_session.setPassword(password);
    ++m_passwordsStored;
}

TKUserDefaults& LockFlow::store() const
{
    return TKUserDefaults::standardUserDefaults();
}

TessarinDataBaseWrapper& LockFlow::facade() const
{
    return TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
}

// --- What the cloud account's password panels share: the host's part ---

bool LockFlow::shouldLockInfoDisplay()
{
    return m_host.shouldLockInfoDisplay();
}

void LockFlow::setShouldLockInfoDisplay(bool flag)
{
    m_host.setShouldLockInfoDisplay(flag);
}

void LockFlow::showUnlockedDatabase()
{
    m_host.showUnlockedDatabase();
}

void LockFlow::reloadRecordTable()
{
    m_host.reloadRecordTable();
}

void LockFlow::addLoginEvent()
{
    m_host.addLogEvent(QStringLiteral("Login"), QStringLiteral("Login"));
}

void LockFlow::terminate()
{
    m_host.terminate();
}

void LockFlow::setMSaveBackUpIsDone(bool flag)
{
    m_host.setMSaveBackUpIsDone(flag);
}

// --- The panel ---

LockPanel& LockFlow::lockPanel()
{
    if (m_lockPanelWindow == nullptr) {
        m_lockPanelWindow = new LockPanel();
        LockPanel* panel = m_lockPanelWindow;
        connect(panel, &LockPanel::signInRequested, this, &LockFlow::lockPanelOK);
        connect(panel, &LockPanel::touchIDRequested, this, &LockFlow::touchIDTapped);
        connect(panel, &LockPanel::hintRequested, this, &LockFlow::lockPanelHint);
        connect(panel, &LockPanel::userChanged, this, [this](const QString&) { popupUserChange(); });
        m_host.cloudAccount().cloudPanels().attachPopup(
            CloudPanelsState::Popup::LockPanel, panel->findChild<QComboBox*>(QStringLiteral("mUserPopupButton")));
        // Closing the panel's window quits, as its Quit button does.
        m_host.adoptLockPanel(panel);
    }
    return *m_lockPanelWindow;
}

void LockFlow::createLockPanelTabView()
{
    m_host.noteStep(QStringLiteral("createLockPanelTabView"));
    if (m_patternGrids.lock != nullptr)
        return;
    // The sync lock panel's grid is placed by that panel when it is built; the cloud sign-in panel, which most starts
    // never show, gets its grid when it is first made.
    const LockPanelPatternGrids made = ::createLockPanelTabView(lockPanel(), nullptr, this, this);
    m_patternGrids.lock = made.lock;
    m_patternGrids.sync = made.sync;
}

void LockFlow::initializePasswordPanel()
{
    m_host.noteStep(QStringLiteral("initializePasswordPanel"));
    showUsersInPopup(facade().getDefaultUser());
    (void)m_host.cloudAccount().cloudPanels().lockPanelUser(); // the cloud client's threads see the new choice too
}

void LockFlow::lockPanelPattern(bool pattern)
{
    lockPanel().lockPanelPattern(pattern ? LockPanel::UnlockMethod::Pattern : LockPanel::UnlockMethod::Keyboard);
}

void LockFlow::lockPanelQuit()
{
    lockPanel().reject();
}

void LockFlow::popupUserChange()
{
    switchToUserChosenInPanel();
    LockPanel& panel = lockPanel();
    const QString user = panel.selectedUserTitle();
    FacadeResult code = FacadeResult::Success;
    m_numberOfAttempts = facade().numberofAttemptsLeft(user, &code);
    if (m_numberOfAttempts > LockPanelRules::kFirstFailureWithWait && facade().isPasswordEnableForUser(user, &code))
        panel.showAttemptsLabel(LockPanelRules::attemptsLeftText(m_numberOfAttempts));
    else
        panel.hideAttemptsLabel();
}

bool LockFlow::showLockPanel(const QString& userName)
{
    m_host.noteStep(QStringLiteral("showLockPanel"));
    LockPanel& panel = lockPanel();
    if (m_patternGrids.lock)
        m_patternGrids.lock->makeViewGreen();
    panel.clearPassword();
    // Runs once the panel's modal session has started.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_lockPanelWindow && m_lockPanelWindow->isVisible())
                setTouchIDButton();
        },
        Qt::QueuedConnection);

    FacadeResult code = FacadeResult::Success;
    m_numberOfAttempts = facade().numberofAttemptsLeft(userName, &code);
    panel.hideAttemptsLabel();
    m_host.setShouldLockInfoDisplay(true);
    if (LockPanelRules::showsAttemptsLabelOnOpen(m_numberOfAttempts)) {
        m_numberOfAttempts = LockPanelRules::cappedFailureCount(m_numberOfAttempts);
        panel.showAttemptsLabel(LockPanelRules::attemptsLeftText(m_numberOfAttempts));
    }
    lockPanelPattern(store().objectForKey(kPasswordSetUsingPattern).toBool());

    const int response = ModalSession::run(panel);
    // However the panel ended, no password stays in its fields.
    panel.clearPassword();
    // A wait still counting belongs to this showing of the panel only.
    stopWaitCountdown();
    panel.showSecondsLeft(0);

    TKUserDefaults& defaults = store();
    const bool offlineBefore = defaults.objectForKey(kShouldEnableOfflineMode).toBool();
    if (m_didAskHint) {
        defaults.setValue(false, kShouldEnableOfflineMode);
        (void)defaults.synchronize(); // a failed write keeps the value in memory
    }
    m_host.cloudAccount().userCloudStatus(false);
    if (m_didAskHint && offlineBefore) {
        defaults.setValue(true, kShouldEnableOfflineMode);
        (void)defaults.synchronize();
        m_didAskHint = false;
    }
    m_host.setShouldLockInfoDisplay(false);
    return response != ModalSession::kModalResponseAbort;
}

// --- Start-up and locking ---

void LockFlow::performInitialPasswordCheck()
{
    m_host.noteStep(QStringLiteral("performInitialPasswordCheck"));
    const QString defaultUser = facade().getDefaultUser();
    FacadeResult code = FacadeResult::Success;
    m_numberOfAttempts = facade().numberofAttemptsLeft(defaultUser, &code);
    // Another user chosen in the pop-up is made current at once (nothing is unlocked yet to be left), so the panel
    // checks that user's password and the verified password opens that user's records.
    showUsersInPopup(defaultUser);
    lockPanel().setUserPopupEnabled(true);
    do {
        if (!showLockPanel(facade().getDefaultUser())) {
            m_host.setMSaveBackUpIsDone(true);
            m_host.terminate();
            return;
        }
        if (m_host.isTerminating())
            return;
    } while (!unlockDatabaseAfterPanel());

    if (facade().getDefaultUser() != defaultUser)
        postDistributedNotification(kDefaultUserChangedNotification);
    m_host.showUnlockedDatabase();
    showUsersInPopup(facade().getDefaultUser());
    restartAutoLockWait();
}

bool LockFlow::unlockDatabaseAfterPanel()
{
    // The password the panel verified, not the keychain copy: a copy left from a replaced database file would
    // leave the window empty after a correct password.
    QString password = m_session.mPassword();
    const bool unlocked = facade().decryptWrapperWithPassword(password);
    password.fill(QChar(0));
    if (unlocked)
        return true;
    m_host.debugLog().writeObject(QStringLiteral("performInitialPasswordCheck : the database could not be unlocked"));
    TKRunAlertPanel(kAppTitle, QStringLiteral("The database could not be opened with this password. Please try again."),
        kLockPanelOK);
    return false;
}

void LockFlow::displayLockPanel()
{
    m_host.debugLog().writeObject(QStringLiteral("Inside Display Lock : 6423"));
    if (m_host.shouldLockInfoDisplay())
        return;
    LockPanel& panel = lockPanel();
    if (m_patternGrids.lock)
        m_patternGrids.lock->makeViewGreen();
    panel.hideAttemptsLabel();
    const QString user = facade().getDefaultUser();
    FacadeResult code = FacadeResult::Success;
    if (!facade().isPasswordEnableForUser(user, &code)) {
        TKRunAlertPanel(kLockPanelTitle, QStringLiteral("You need to set password first."), kLockPanelOK);
        return;
    }
    // Locked, nothing is left to lock until the unlock.
    disarmAutoLock();
    m_host.closeRecordEditorWindow();
    // No clear copy of an attachment outlasts the unlocked session, nor the master password: the panel asks again.
    m_host.clearTmpFiles();
    m_session.clear();
    if (store().objectForKey(kPlaySoundOnLockAndUnlock).toInt() == 1)
        SoundPlayer::shared().play(SoundPlayer::kLockSoundName);
    // Another user may be chosen when nothing but the main window was open: no prompt or record window of the
    // locked user then comes back over the records of another.
    const bool noPromptOpen = QApplication::activeModalWidget() == nullptr;
    m_host.keepSearchText();
    m_host.setShouldLockInfoDisplay(true);
    m_host.updateTables();
    const WindowsHiddenForLock hidden = hideRecordWindowsForLock();
    panel.setUserPopupEnabled(noPromptOpen && hidden.windows.size() <= 1);
    showUsersInPopup(user);
    m_host.addLogEvent(QStringLiteral("Lock Application"), QString());
    m_numberOfAttempts = facade().numberofAttemptsLeft(user, &code);

    m_leaveUnderPanel = true;
    m_switchedInPanel = false;
    do {
        while (!showLockPanel(facade().getDefaultUser())) {
            m_host.dropExitSynchronisation();
            m_host.terminate();
            if (m_host.isTerminating())
                return;
            // The quit was cancelled after its save failed: the application stays locked.
        }
    } while (m_switchedInPanel && !unlockDatabaseAfterPanel());
    m_leaveUnderPanel = false;
    panel.setUserPopupEnabled(true);
    m_host.setShouldLockInfoDisplay(false);
    if (m_switchedInPanel)
        showUserChosenInPanel();
    else
        restoreRecordWindowsAfterUnlock(hidden);
    m_switchedInPanel = false;
    // The keyboard goes back to the window the panel covered: a prompt that was open, else the main window.
    if (QWidget* prompt = QApplication::activeModalWidget())
        prompt->activateWindow();
    else
        m_host.activateMainWindow();
    restartAutoLockWait();
    m_host.updateTables();
    FreedMemory::giveBack();
    m_host.importHeldFile();
    m_host.cloudAccount().performSyncingWithCloudServer();
}

// --- Giving the password ---

void LockFlow::lockPanelOK()
{
    loginOrUnlockWithPassword(lockPanel().password());
}

void LockFlow::verifyPatternLockPassword(const QString& pattern, TSNPatternViewController& sender)
{
    m_host.noteStep(QStringLiteral("verifyPatternLockPassword"));
    if (&sender != m_patternGrids.lock)
        return; // the sync lock panel's grid is answered by that panel
    lockPanel().setPasswordText(pattern);
    lockPanelOK();
}

void LockFlow::loginOrUnlockWithPassword(const QString& password)
{
    TessarinDataBaseWrapper& wrapper = facade();
    TKUserDefaults& defaults = store();
    LockPanel& panel = lockPanel();
    // The wait holds for every way of giving the password, a biometric reply that arrives meanwhile included.
    if (panel.isWaiting())
        return;
    const QString user = wrapper.getDefaultUser();
    m_host.cloudAccount().saveUserCloudSyncStatusForEmailId(user);
    showUsersInPopup(user);
    FacadeResult code = FacadeResult::Success;
    const bool hasPassword = wrapper.isPasswordEnableForUser(user, &code);

    if (!defaults.objectForKey(kIsAppUpgraded).toBool() && wrapper.validatePasswordForUser(user, password, &code)) {
        // The first unlock of an installation carried over from the older generation upgrades its account (the
        // keychain copy follows once the password is accepted).
        if (m_host.cloudAccount().savedCloudAccountStatus() == kAccountStatusToRegister) {
            m_host.cloudAccount().saveUserSynchronouslyWithUsername(user, password);
            const int method = defaults.getSyncObjectForKey(kUserSelectedSync).toInt();
            if (method != 0)
                m_host.cloudAccount().updateSyncMethodOnServer(method, user, password);
        } else {
            m_host.cloudAccount().upgradeExistingUser();
        }
        defaults.setSyncValue(QVariant(), kUserSelectedSync);
        m_host.setShouldLockInfoDisplay(false);
        m_host.setMShouldCreateDatabase(true);
    }

    if (hasPassword) {
        if (wrapper.setPasswordTypePattern(panel.isPatternHalfSelected(), user) != FacadeResult::Success)
            m_host.debugLog().writeObject(
                QStringLiteral("loginOrUnlockWithPassword : the unlock method was not stored"));
        if (!wrapper.validatePasswordForUser(user, password, &code)) {
            m_host.debugLog().writeObject(QStringLiteral("Wrong password entered"));
            wrongPasswordEntered();
        } else {
            correctPasswordEntered(password);
        }
        return;
    }

    m_host.debugLog().writeObject(QStringLiteral("IsPasswordSet == NO:"));
    if (!m_host.doesUserExistOnCloudServer()) {
        if (m_host.cloudAccount().savedCloudAccountStatus() == kAccountStatusBlocked) {
            wrapper.resetAllUserData(TessarinDataBaseWrapper::kResetDelete);
            m_host.skipQuitWork();
            onMain([this] {
                TKRunAlertPanel(QStringLiteral("Account blocked"),
                    QStringLiteral("Your email has been blocked due to 10 incorrect password attempts. To verify your "
                                   "identity and unblock your account, send an email to ")
                        + AccountSupport::address(),
                    kLockPanelOK);
                m_host.terminate();
            });
            return;
        }
        if (!forcedToSetPasswordForUser(user) && !wrapper.isPasswordEnableForUser(user, &code)) {
            onMain([] {
                TKRunAlertPanel(kAppTitle,
                    QStringLiteral("In version 6.5, it is required to set a password for your database. This is "
                                   "necessary should you choose to enable cloud services, but more than that it is a "
                                   "security necessity for a sensitive database."),
                    kLockPanelOK);
            });
        }
        return;
    }
    wrapper.createCloudSyncUserWithEmailId(user);
    if (panel.password().size() < 2) {
        onMain([] {
            TKRunAlertPanel(
                kAppTitle, QStringLiteral("The password you entered is incorrect. Please try again."), kLockPanelOK);
        });
        return;
    }
    bool noAnswer = false;
    if (!m_host.cloudAccount().canLoginWithUserName(user, password, &noAnswer)) {
        // No answer says nothing about the password: the person is told so and nothing is counted.
        if (noAnswer)
            showAlertOnMainThread(m_host.cloudAccount().unansweredSignInMessage());
        else
            wrongPasswordEntered();
        return;
    }
    if (wrapper.setPassword(password, QString(), false) != FacadeResult::Success) {
        m_host.debugLog().writeObject(QStringLiteral("loginOrUnlockWithPassword : the password could not be set"));
        showAlertOnMainThread(QStringLiteral("The password could not be set for your database."));
        return;
    }
    correctPasswordEntered(password);
}

void LockFlow::correctPasswordEntered(const QString& password)
{
    TessarinDataBaseWrapper& wrapper = facade();
    TKUserDefaults& defaults = store();
    TessarinDataBaseWrapper::followSessionPasswordForSync();
    // A copy that differs from the password just verified is stale (the file was replaced or its password changed
    // elsewhere): it is replaced, so biometric unlocking opens this file again; without biometric unlocking it goes.
    wrapper.keepKeychainCopy(password);
    m_session.unlock(wrapper.getDefaultUser(), password);
    if (defaults.objectForKey(kPlaySoundOnLockAndUnlock).toInt() == 1)
        SoundPlayer::shared().play(SoundPlayer::kLockSoundName);
    if (m_patternGrids.lock)
        m_patternGrids.lock->makeViewGreen();
    addLoginEvent();

    const QString user = wrapper.getDefaultUser();
    if (defaults.objectForKey(kIsOptOut).toInt() != 1 && !m_host.doesUserExistOnCloudServer()
        && !m_host.cloudAccount().registerUserInServerForSyncMode2and3WithSyncMethod(
            m_host.cloudAccount().userCloudSyncStatus(), user, password))
        return; // the panel stays up and the count stays; the person may try again

    m_numberOfAttempts = 0;
    if (wrapper.setNumberofAttemptsLeft(0, lockPanel().selectedUserTitle()) != FacadeResult::Success)
        m_host.debugLog().writeObject(QStringLiteral("correctPasswordEntered : the failure count was not stored"));
    stopWaitCountdown();
    lockPanel().accept();

    const int status = defaults.objectForKey(kStatusCode).toInt();
    if (status == 429 || status == 403)
        STToast::show(
            QStringLiteral("Tessarin is in offline mode due to a temporary block. You can use it as you normally do."));
    if (ReachabilityMonitor::shared().currentReachabilityStatus() == ReachabilityMonitor::Status::NotReachable)
        m_host.cloudAccount().ChangeTheSyncUI_IfCompleted();
}

void LockFlow::wrongPasswordEntered()
{
    TessarinDataBaseWrapper& wrapper = facade();
    LockPanel& panel = lockPanel();
    // The count is stored before anything is shown, so that no way out of an alert forgets a failure.
    m_numberOfAttempts = std::max(m_numberOfAttempts, 0) + 1;
    if (wrapper.setNumberofAttemptsLeft(m_numberOfAttempts, panel.selectedUserTitle()) != FacadeResult::Success)
        m_host.debugLog().writeObject(QStringLiteral("wrongPasswordEntered : the failure count was not stored"));
    m_host.addLogEvent(QStringLiteral("Failed login attempt"), QString());

    const bool pattern = store().objectForKey(kPasswordSetUsingPattern).toBool();
    const LockPanelRules::FailedAttemptOutcome outcome =
        LockPanelRules::failedAttemptOutcome(m_numberOfAttempts, pattern);
    // The wait starts before the alert, so input stays off and the countdown runs while the alert is up.
    if (outcome.waitSeconds > 0) {
        panel.beginWait();
        startWaitCountdown(outcome.waitSeconds, [this](int secondsLeft) { lockPanel().showSecondsLeft(secondsLeft); });
    }
    if (outcome.blocksAccount)
        panel.blockSignIn();
    TKRunAlertPanel(outcome.alert.title, outcome.alert.message, kLockPanelOK);
    if (m_patternGrids.lock)
        m_patternGrids.lock->makeViewGreen();
    // The grid is hidden while the keyboard half is shown: the keyboard goes back to the field, or what the person
    // types next is lost.
    panel.focusPasswordField();
    if (outcome.blocksAccount) {
        lockAfterTenthFailure(panel.selectedUserTitle(), panel);
        return;
    }
    if (outcome.warning)
        TKRunAlertPanel(outcome.warning->title, outcome.warning->message, kLockPanelOK);
    if (outcome.attemptsLabel)
        panel.showAttemptsLabel(*outcome.attemptsLabel);
}

void LockFlow::lockAfterTenthFailure(const QString& user, QDialog& panel)
{
    TessarinDataBaseWrapper& wrapper = facade();
    (void)m_host.cloudAccount()
        .lockAccount(); // skipped by the cloud client without a connection; the lock-out goes on regardless
    const LockPanelRules::Alert blocked = LockPanelRules::accountBlockedAlert(AccountSupport::address());
    TKRunAlertPanel(blocked.title, blocked.message, kLockPanelOK);
    if (store().objectForKey(kClearDataOnAccountLock).toInt() == 1) {
        FacadeResult code = FacadeResult::Success;
        const QString path = wrapper.databaseFilePathForUser(user, &code);
        if (code == FacadeResult::Success && !path.isEmpty() && QFile::exists(path)) {
            // The next synchronisation of this user starts from the beginning.
            store().setSyncValue(qlonglong(0), TKUserDefaults::kLastUpdatedTimestamp, user);
            if (!QFile::remove(path))
                m_host.debugLog().writeObject(
                    QStringLiteral("Account locked : the record database file could not be deleted"));
        }
    }
    m_host.skipQuitWork();
    m_host.terminate();
    // The panel's session ends too, whoever left the event loops.
    panel.reject();
}

void LockFlow::startWaitCountdown(int seconds, std::function<void(int)> showSecondsLeft)
{
    stopWaitCountdown();
    m_waitSecondsLeft = seconds;
    // Counted in the modal mode too, so that it runs while the panel and its alerts are up.
    m_attemptTimer = Scheduler::instance().callRepeating(
        1000,
        [this, showSecondsLeft = std::move(showSecondsLeft)] {
            m_waitSecondsLeft = std::max(m_waitSecondsLeft - 1, 0);
            showSecondsLeft(m_waitSecondsLeft);
            if (m_waitSecondsLeft == 0)
                stopWaitCountdown();
        },
        Scheduler::Mode::Modal);
    m_scheduledCalls.push_back(m_attemptTimer);
}

void LockFlow::stopWaitCountdown()
{
    if (m_attemptTimer != 0)
        Scheduler::instance().cancel(std::exchange(m_attemptTimer, 0));
}

// --- Biometric unlocking ---

void LockFlow::setTouchIDButton()
{
    LockPanel& panel = lockPanel();
    if (!facade().shouldShowTouchID()) {
        panel.setTouchIDButtonShown(false);
        return;
    }
    panel.setTouchIDButtonShown(true);
    m_host.debugLog().writeObject(QStringLiteral("Show touchID button"));
    touchIDTapped();
}

void LockFlow::touchIDTapped()
{
    if (!Biometrics::canEvaluatePolicy()) {
        m_host.debugLog().writeObject(QStringLiteral("TouchID not available"));
        showAlertOnMainThread(LockPanelRules::biometricNotAvailableMessage());
        return;
    }
    m_host.debugLog().writeObject(QStringLiteral("TouchID is available"));
    const QPointer<LockFlow> self(this);
    Biometrics::evaluatePolicy(LockPanelRules::biometricPromptReason(), [self](const Biometrics::Reply& reply) {
        if (!self)
            return;
        if (reply.success) {
            self->m_host.debugLog().writeObject(QStringLiteral("TouchID Success"));
            // A reply after the panel ended unlocks nothing.
            if (self->m_lockPanelWindow == nullptr || !self->m_lockPanelWindow->isVisible())
                return;
            QString copy = self->facade().getPasswordFromKeychain().value_or(QString());
            self->loginOrUnlockWithPassword(copy);
            copy.fill(QChar(0));
            return;
        }
        self->m_host.debugLog().writeObject(QStringLiteral("TouchID Failure"));
        const QString message = LockPanelRules::biometricFailureMessage(reply.error);
        self->m_host.debugLog().writeObject(QStringLiteral("Error message : %1").arg(message));
        self->showAlertOnMainThread(message);
    });
}

void LockFlow::showAlertOnMainThread(const QString& text)
{
    onMainAndWait([&text] { TKRunAlertPanel(kAppTitle, text, kLockPanelOK); });
}

// --- The hint ---

void LockFlow::lockPanelHint()
{
    TKUserDefaults& defaults = store();
    if (!defaults.objectForKey(kIsAppUpgraded).toBool()) {
        const QString hint = defaults.objectForKey(kHint).toString();
        TKRunAlertPanel(QStringLiteral("The Hint"), hint.isEmpty() ? QStringLiteral("You have not set any hint") : hint,
            kLockPanelOK);
        return;
    }
    if (!defaults.objectForKey(kShouldEnableOfflineMode).toBool()) {
        emailHint();
        return;
    }
    const int answer = TKRunAlertPanel(QStringLiteral("Offline Mode"),
        tr("Tessarin is in offline mode. Sending the hint by email needs the cloud service; go online to send it?"),
        QStringLiteral("Yes"), QStringLiteral("No"));
    if (answer != kAlertDefaultReturn)
        return;
    defaults.setValue(false, kShouldEnableOfflineMode);
    (void)defaults.synchronize(); // a failed write keeps the value in memory
    emailHint();
    defaults.setValue(true, kShouldEnableOfflineMode);
    (void)defaults.synchronize();
}

void LockFlow::emailHint()
{
    const int answer = TKRunAlertPanel(kAppTitle, QStringLiteral("Are you sure you want to send hint by email?"),
        QStringLiteral("Yes"), QStringLiteral("No"));
    if (answer != kAlertDefaultReturn)
        return;
    QString message;
    switch (m_host.cloudAccount().forgotPasswordMailHint()) {
    case 0:
        message = QStringLiteral("Please provide a proper Email ID");
        break;
    case 1:
        message = QStringLiteral("Mail with Password Hint has been sent to your ID");
        break;
    case 2:
        message = QStringLiteral("Provided Email ID does not exist");
        break;
    case 3:
        message = QStringLiteral("Hint is Empty");
        break;
    default:
        break;
    }
    TKRunAlertPanel(QStringLiteral("The Hint"), message, kLockPanelOK);
    m_didAskHint = true;
}
