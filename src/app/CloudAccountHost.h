#pragma once

#include <QString>

class DebugLogWriter;
class QAction;

// What the cloud account needs of the controller, the lock flow and the window: the step log, the window on screen
// and the master password in memory, and the window's cloud indicators. The controller implements it; the account
// never sees the controller or the main window.
class CloudAccountHost {
public:
    virtual ~CloudAccountHost() = default;

    // A step for the controller's step log; any thread.
    virtual void noteStep(const QString& name) = 0;
    // Which window is on screen (ShellHooks' visible-window codes) and the master password in memory; any thread.
    virtual int visibleWindow() = 0;
    virtual QString mPassword() = 0;
    // The log a cloud request that went unanswered is noted in.
    virtual DebugLogWriter& debugLog() = 0;

    // --- The window's cloud indicators; without a main window nothing is shown ---
    // The toolbar's sync button turning; any thread.
    virtual void animateSyncButton(bool animate) = 0;
    // The toolbar item of the sync button shown or hidden.
    virtual void showSyncButton(bool shown) = 0;
    // The left pane's last-sync text.
    virtual void showLastSync(const QString& text) = 0;
    // The main menu's item with the tag; none without a window or such an item.
    virtual QAction* menuItemWithTag(int tag) = 0;

    // sync pass, status, sign-in
    // Whether the application is quitting: no pass starts then.
    virtual bool terminating() = 0;
    // The pass's last steps: the download after a sign-in, and the alert for records received from other accounts.
    virtual void downloadSyncData() = 0;
    virtual void showRecordsReceivedAlert() = 0;
    // The record list, pop-ups and sub-menus again, after the database changed under them.
    virtual void updateTables() = 0;
    // Whether the running edition upgraded an older installation (its account still to be upgraded).
    virtual bool upgradeNeeded() = 0;
};
