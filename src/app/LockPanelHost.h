#pragma once

#include <QString>

#include <functional>

class PasswordPanel;
class QDialog;
class StartupPasswordPanel;
class TSNPatternSetPasswordWindowController;
class UnlockedSession;

// What the cloud account's password panels (the sign-in, the cloud password panels and the master password change
// through the account) share with the lock flow: the failure counter and its wait, the lock-out, the unlocked
// session, the master password windows and the quit. The controller implements it.
class LockPanelHost {
public:
    virtual ~LockPanelHost() = default;

    // The window on screen by its visible-window code (ShellHooks'), as visibleWindow() answers it.
    virtual void setVisibleWindow(int window) = 0;
    // Set while a panel covers the records: nothing shows them meanwhile.
    virtual bool shouldLockInfoDisplay() = 0;
    virtual void setShouldLockInfoDisplay(bool flag) = 0;

    // --- The failure counter of the user shown, its wait and the lock-out at the tenth ---
    virtual int numberOfAttempts() = 0;
    virtual void setNumberOfAttempts(int count) = 0;
    // Counts the seconds down once a second, handing each value left to `showSecondsLeft`; 0 ends it.
    virtual void startWaitCountdown(int seconds, std::function<void(int)> showSecondsLeft) = 0;
    virtual void stopWaitCountdown() = 0;
    // The account blocked, the user's file deleted when the settings ask, the application ended; the panel's
    // session ends too.
    virtual void lockAfterTenthFailure(const QString& user, QDialog& panel) = 0;

    // --- The unlocked session and what follows an unlock ---
    virtual UnlockedSession& unlockedSession() = 0;
    virtual void showUnlockedDatabase() = 0;
    virtual void reloadRecordTable() = 0;
    // The event log's entry of an unlock.
    virtual void addLoginEvent() = 0;

    // --- Quitting from a panel; a blocked account's quit does no backup ---
    virtual void terminate() = 0;
    virtual void setMSaveBackUpIsDone(bool flag) = 0;

    // --- The master password windows (made on first use) and their rule ---
    virtual bool isValidPassword(const QString& password, bool isStartUp) = 0;
    // The set-or-change panel's local change, where no account is kept in step.
    virtual bool changePasswordLocally() = 0;
    virtual PasswordPanel& passwordPanel() = 0;
    virtual StartupPasswordPanel& startupPasswordPanel() = 0;
    virtual TSNPatternSetPasswordWindowController& patternSetPasswordWindow() = 0;
    virtual void orderOutPasswordPanel() = 0;
};
