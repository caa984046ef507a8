#pragma once

#include <QString>

class CloudAccount;
class DebugLogWriter;
class QWidget;
class RecordDetailsPane;

// What the lock flow needs of the controller and the window around it: the step and event logs, the cloud account,
// the lock state the other views read, quitting, and the window's steps around a lock, an unlock and a user switch.
// The controller implements it; tests give a fake.
class LockFlowHost {
public:
    virtual ~LockFlowHost() = default;

    // Tests follow the calls by their names.
    virtual void noteStep(const QString& name) = 0;
    virtual DebugLogWriter& debugLog() = 0;
    // An entry in the event log.
    virtual void addLogEvent(const QString& event, const QString& description) = 0;

    // --- The cloud account: its requests of unlocking, and whether the user has an account (tests choose) ---
    virtual CloudAccount& cloudAccount() = 0;
    virtual bool doesUserExistOnCloudServer() = 0;

    // Set while a panel covers the records: nothing shows them meanwhile. Any thread reads it.
    virtual bool shouldLockInfoDisplay() = 0;
    virtual void setShouldLockInfoDisplay(bool flag) = 0;

    // --- Quitting ---
    // The lock panel: closing its window quits, as its Quit button does.
    virtual void adoptLockPanel(QWidget* panel) = 0;
    virtual void terminate() = 0;
    virtual bool isTerminating() = 0;
    // Set: the quit saves and backs up nothing.
    virtual void setMSaveBackUpIsDone(bool flag) = 0;
    // The next quit does none of its work (no save, backup or event log) and the main window draws nothing more.
    virtual void skipQuitWork() = 0;
    // A quit from a later lock panel runs no exit synchronisation.
    virtual void dropExitSynchronisation() = 0;
    // The unlocked database may be shown and changed.
    virtual void setMShouldCreateDatabase(bool flag) = 0;

    // --- The window around a lock and an unlock ---
    // Stores the search field's text as the current user's (a save point).
    virtual void keepSearchText() = 0;
    // A record editor window still up is ended as by Cancel.
    virtual void closeRecordEditorWindow() = 0;
    // The clear copies of attachments removed.
    virtual void clearTmpFiles() = 0;
    virtual void updateTables() = 0;
    virtual void reloadRecordTable() = 0;
    // The filters, the list and the details pane filled for the unlocked records.
    virtual void showUnlockedDatabase() = 0;
    // A file an open request left waiting is imported.
    virtual void importHeldFile() = 0;
    // The keyboard goes back to the main window.
    virtual void activateMainWindow() = 0;
    // The details pane (none before the window has one).
    virtual RecordDetailsPane* recordDetailsPane() = 0;

    // --- The window around a user switch ---
    // Before the lock panel: the main window hidden, the leaving user's recent searches and column widths kept, the
    // clear copies removed.
    virtual void leaveUser() = 0;
    // After an accepted panel: the switched user's records, filters and title.
    virtual void showSwitchedUser() = 0;
    // For the user now current, whether the switch happened or not: sorting, preferences, searches and reminders.
    virtual void enterUser() = 0;
    virtual void showMainWindow() = 0;
};
