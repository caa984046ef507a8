#pragma once

#include "app/LockPanelHost.h"
#include "app/UnlockedSession.h"
#include "facade/ShellHooks.h"
#include "lock/LockPanelTabView.h"
#include "lock/PatternDelegates.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class LockFlowHost;
class LockFlowPasswordWindows;
class LockPanel;
class PasswordPanel;
class StartupPasswordPanel;
class TSNPatternSetPasswordWindowController;
class TSNPatternViewController;
class TessarinDataBaseWrapper;
class TKUserDefaults;

// The lock flow: the lock panel (the start-up unlock, locking, typed, drawn and biometric passwords, the failed-attempt
// waits and lock-out and the hint; LockFlow/LockPanel.cpp), auto-lock (LockFlow/AutoLock.cpp), what the locked
// application hides (LockFlow/LockedWindows.cpp), setting and changing the master password
// (LockFlow/MasterPassword.cpp) and switching users (LockFlow/UserSwitch.cpp). It owns the unlocked session, the master
// password's one holder, and hands it read-only to the cloud account and device sync; it is the facade's ControllerHook
// and the pattern grids' verifier, and answers the cloud account's password panels (LockPanelHost). It reaches the
// controller and the window only through a LockFlowHost. Main thread only, except the ControllerHook members.
class LockFlow : public QObject, public LockPanelHost, public ControllerHook, public PatternVerifier {
    Q_OBJECT

public:
    // Installs itself as the facade's controller hook; the destructor uninstalls it.
    explicit LockFlow(LockFlowHost& host, QObject* parent = nullptr);
    ~LockFlow() override;

    // The flow the controller makes: a test may make its own on the same host.
    static std::unique_ptr<LockFlow> make(LockFlowHost& host);
    static void setMakerForTesting(std::function<std::unique_ptr<LockFlow>(LockFlowHost&)> maker);

    // --- The unlocked session; others read the password through it ---
    UnlockedSession& unlockedSession() override { return m_session; }
    const UnlockedSession& session() const { return m_session; }

    // --- ControllerHook (any thread; answers at once) ---
    int visibleWindow() override { return m_visibleWindow.load(); }
    void setVisibleWindow(int window) override { m_visibleWindow.store(window); }
    // A new master password from the facade goes to the session.
    void setMPassword(const QString& password) override;

    // --- The lock panel (LockFlow/LockPanel.cpp) ---
    // The panel (made on first use) and the failure count of the user shown.
    LockPanel& lockPanel();
    std::int32_t mNumberOfAttempts() const { return m_numberOfAttempts; }
    // Makes the lock panel with its pattern grids (once) and fills its user pop-up with the default user.
    void createLockPanelTabView();
    void initializePasswordPanel();
    // Start-up: runs the panel, then unlocks the database with the verified password and fills the window; quits
    // when the panel is quit.
    void performInitialPasswordCheck();
    // Runs the panel modally for the user; false when it was quit.
    virtual bool showLockPanel(const QString& userName);
    // Locks the running application (lock command, auto-lock).
    void displayLockPanel();
    void lockPanelOK();
    void verifyPatternLockPassword(const QString& pattern, TSNPatternViewController& sender) override;
    void loginOrUnlockWithPassword(const QString& password);
    void correctPasswordEntered(const QString& password);
    void wrongPasswordEntered();
    // Shows the pattern grid (true) or the keyboard half.
    void lockPanelPattern(bool pattern);
    void lockPanelQuit();
    void popupUserChange();
    void lockPanelHint();
    void emailHint();
    void setTouchIDButton();
    void touchIDTapped();
    // An informational alert "Tessarin Dadi" with the text, on the main thread.
    static void showAlertOnMainThread(const QString& text);

    // --- Auto-lock (LockFlow/AutoLock.cpp). With a master password and auto-lock on with M > 0 minutes, the unlocked
    //     application locks once M minutes passed without input (a key, a click, the wheel) to any of its windows,
    //     menus and dialogs, counted from the last input, unlock, user switch or resignation; a wake past that time
    //     locks at once, and so does the first input that comes after it (that input reaches nothing). The lock
    //     comes over any prompt open (hidden while locked, back afterwards). Keys reach the lock panel of an auto-lock
    //     only from a run of typing begun once the panel had been in sight for kLockPanelSeenMs, or after a click
    //     into it: typing meant for another window never reaches it. ---
    // Run on every resignation: the wait starts again from now.
    void addUpdatedAutoLockDetails();
    void invalidateAutoLockTask();
    bool hasPendingAutoLock() const;
    // After an unlock or a user switch: the wait starts from now under the current user's setting.
    void restartAutoLockWait();
    // After the setting changed: the new time applies to the wait under way, counted from the last input (the
    // change itself, when the person made it); a shortened time already passed locks at once.
    void followAutoLockSetting();
    // Keys typed less than this apart are one run of typing.
    static constexpr std::int64_t kTypingPauseMs = 1000;
    // How long the lock panel of an auto-lock is in sight before it is taken to have been seen.
    static constexpr std::int64_t kLockPanelSeenMs = 1000;

    // --- While locked no window shows records (LockFlow/LockedWindows.cpp): every shown window but the lock panel
    //     is hidden and the details pane emptied (a pending edit stays, in its hidden window); the unlock shows the
    //     same windows and the record again. ---
    struct WindowsHiddenForLock {
        QList<QPointer<QWidget>> windows;
        std::int64_t shownRecord = -1;
    };
    WindowsHiddenForLock hideRecordWindowsForLock();
    void restoreRecordWindowsAfterUnlock(const WindowsHiddenForLock& hidden);

    // --- Master password set-up and change (LockFlow/MasterPassword.cpp) ---
    // The first-run panel, when set-up is not done yet.
    void passwordCheckForFirstRun();
    // The rule of every new master password; at start-up with the first-run panel's "no password now" box on,
    // anything is accepted and that panel's fields are emptied.
    bool isValidPassword(const QString& password, bool isStartUp) override;
    // The first-run panel's OK: answers whether the password was set (the panel then closes).
    bool startupPasswordPanelOK();
    void startupPasswordPanelQuit();
    // The first-run panel's "no password now" box: while on, the password fields and the set-pattern button take
    // no input.
    void donotWantToSetPasswordNow(bool on);
    void setStringForNEwPassword(const QString& newPassword, const QString& confirmPassword);
    void orderOutPasswordPanel() override;
    // Fills the first-run panel's lines and empties its entries (passwordCheckForFirstRun runs it after this).
    void prepareStartupPasswordPanel();
    // The set-or-change panel for the user of the lock panel's pop-up: prepare, then run it modally; a password
    // set or changed by the run is said in a toast.
    void setPassword();
    void preparePasswordPanel();
    // Whether the set-or-change panel would change a password now (its user has one) rather than set a first one.
    bool passwordPanelChangesPassword();
    void passwordPanelOK();
    void passwordPanelCancel();
    // Checks the set-or-change panel's entries and stores the new password; answers whether it was stored. The way
    // of a first password, and of every change where no cloud service is configured (no account to keep in step).
    bool changePasswordLocally() override;
    // What the facade receives with a new password from the set-or-change panel: none for an empty hint (the
    // password goes without one), else question 9999, the installation's hint answer text and the hint.
    static std::optional<QVariantMap> hintDictionaryForHint(const QString& hint);
    // The lock step's way to a first password: the set-or-change panel with sample records for a new database;
    // answers whether the user's database has a password now.
    virtual bool forcedToSetPasswordForUser(const QString& user);
    void didPressPatternSetPassword(bool fromFirstRunPanel);
    void dismissSetPassword();
    // The reveal controls of the two panels (tags 8001-8003 for the set-or-change panel; others do nothing).
    void showNewPassword(bool on);
    void showConfirmPassword(bool on);
    void showChangePwdPeek(int tag, bool on);
    StartupPasswordPanel& startupPasswordPanel() override;
    PasswordPanel& passwordPanel() override;
    TSNPatternSetPasswordWindowController& patternSetPasswordWindow() override;

    // --- The user switch (LockFlow/UserSwitch.cpp): the sender's title (or text) names the user to switch to ---
    void logoutUser(const QVariant& sender);

    // --- LockPanelHost: the rest is the host's ---
    bool shouldLockInfoDisplay() override;
    void setShouldLockInfoDisplay(bool flag) override;
    int numberOfAttempts() override { return m_numberOfAttempts; }
    void setNumberOfAttempts(int count) override { m_numberOfAttempts = count; }
    // Counts the seconds down once a second (in the modal mode too), handing each value left to `showSecondsLeft`;
    // 0 ends it.
    void startWaitCountdown(int seconds, std::function<void(int)> showSecondsLeft) override;
    void stopWaitCountdown() override;
    // The tenth failure in a row on a panel asking for the user's password: the account blocked, the user's
    // database file deleted when the settings ask for it, the application ended without saving or backing up.
    void lockAfterTenthFailure(const QString& user, QDialog& panel) override;
    void showUnlockedDatabase() override;
    void reloadRecordTable() override;
    void addLoginEvent() override;
    void terminate() override;
    void setMSaveBackUpIsDone(bool flag) override;

protected:
    LockFlowHost& host() const { return m_host; }
    // The person's input to any window of the application (installed on the application).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The current user's auto-lock time in milliseconds; 0 when it does not apply (no master password, off, 0).
    std::int64_t autoLockLimitMs();
    // Schedules the check at the end of the wait, which starts now when `restart` (or when none ran).
    void armAutoLock(bool restart);
    void disarmAutoLock();
    // The check at the end of the wait: locks when it has passed without input, else waits for the rest.
    void autoLockDue();
    // What is left of the wait from the last input, and the check scheduled after so long.
    std::int64_t autoLockMsLeft() const;
    void scheduleAutoLockCheck(std::int64_t afterMs);
    // Locks for the auto-lock once the event loop turns; input meanwhile reaches nothing. False when a panel that
    // covers the records is up already (the wait starts again).
    bool lockForAutoLock();
    // Whether the run of typing under way began once the auto-lock's panel had been in sight for kLockPanelSeenMs.
    bool lockPanelSeenBeforeTyping() const;
    TKUserDefaults& store() const;
    TessarinDataBaseWrapper& facade() const;
    // Unlocks the open database with the password the panel verified; false (after telling the person) when it
    // cannot be read with it.
    bool unlockDatabaseAfterPanel();
    // The user switch's lock panel; answers whether the chosen user is current and unlocked.
    bool switchToUserAfterLockPanel(const QString& chosen);
    // The lock panel lists every user, the one given chosen.
    void showUsersInPopup(const QString& selected);
    // Another user chosen in the lock panel's pop-up becomes current, so that the panel asks for that user's
    // password; a user unlocked under a lock is left first.
    void switchToUserChosenInPanel();
    // After a lock whose panel unlocked another user: that user's records and window, as after a switch.
    void showUserChosenInPanel();
    // For the user now current after a switch: preferences, cloud registration and account check.
    void enterCurrentUser();
    LockFlowPasswordWindows& passwordWindows();

    LockFlowHost& m_host;
    UnlockedSession m_session;
    std::atomic<int> m_visibleWindow{ShellHooks::kVisibleWindowNone};
    // How many master passwords the facade has stored: the set-or-change panel tells by it whether its run set one,
    // whichever road (local, the cloud account's answer, a pattern) stored it.
    std::atomic<int> m_passwordsStored{0};
    LockPanel* m_lockPanelWindow = nullptr;
    LockPanelPatternGrids m_patternGrids;
    LockFlowPasswordWindows* m_passwordWindows = nullptr; // a child: deleted with the flow
    std::int32_t m_numberOfAttempts = 0;
    std::uint64_t m_attemptTimer = 0;
    std::uint64_t m_newAutoBlock = 0;
    std::int64_t m_autoLockLimitMs = 0; // 0: no auto-lock armed
    std::int64_t m_quietSinceMs = 0; // the start of the wait on the scheduler's clock
    std::int64_t m_lastKeyMs = 0;
    std::int64_t m_typingRunStartMs = 0; // the first key after a pause of kTypingPauseMs
    bool m_autoLockQueued = false;
    // Set by an auto-lock: keys are dropped until the person has seen the lock panel.
    bool m_dropTypingRun = false;
    std::optional<std::int64_t> m_lockPanelShownMs; // when the auto-lock's panel came into sight
    int m_waitSecondsLeft = 0;
    bool m_didAskHint = false;
    // While a lock's panel is up: the user unlocked under it is still to be left before another is chosen.
    bool m_leaveUnderPanel = false;
    // Another user than the one locked was chosen and made current in the panel's pop-up.
    bool m_switchedInPanel = false;
    std::vector<std::uint64_t> m_scheduledCalls;
};
