#pragma once

#include "facade/ShellHooks.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <mutex>

class QDialog;
class QTableView;
class EventLogTableModel;

// The event log: user-visible events (logins, locking, record changes, settings, synchronisation) as entries of
// six strings, kept for the whole process and shown in a modal window that sorts by any column and can be cleared.
// Installed as the facade's event log. Entries are added, sorted and cleared under one lock from any thread; the
// file is read when the log is made and written by saveLog(); the window is built on its first display, on the
// main thread.
class TKEventLoggerWindowController : public QObject, public EventLogHook {
    Q_OBJECT

public:
    // The keys of an entry, also the titles of the window's columns, in column order.
    static inline const QString kDate = QStringLiteral("Date");
    static inline const QString kEvent = QStringLiteral("Event");
    static inline const QString kDescription = QStringLiteral("Description");
    static inline const QString kAction = QStringLiteral("Action");
    static inline const QString kUser = QStringLiteral("User");
    static inline const QString kComputer = QStringLiteral("Computer");
    static const QStringList& columnKeys();

    // Where and how an instance keeps its log; the shared instance uses the defaults.
    struct Options {
        QString logFilePath = defaultLogFilePath();
        // The user an event without one is written for (the facade's current user).
        std::function<QString()> defaultUser;
        // The "Computer" of every entry (the account's full name).
        QString computerName;
        // The time of an event; the current time when empty.
        std::function<QDateTime()> now;
        // Where a failed save is noted (the debug log).
        std::function<void(const QString&)> debugLog;
    };

    // The one instance for the process; made on first use from any thread and never destroyed.
    static TKEventLoggerWindowController& sharedEventLoggerWindowController();
    // "<documents>/Tessarin/TessarinLogFile.plist".
    static QString defaultLogFilePath();
    // Where this instance keeps its log.
    const QString& logFilePath() const { return m_options.logFilePath; }

    // Reads the log file (a missing, unreadable or malformed file gives an empty log).
    explicit TKEventLoggerWindowController(Options options);
    ~TKEventLoggerWindowController() override;

    // Appends one entry dated now; empty description and action stay empty, an empty user is the current user.
    void addLogEvent(
        const QString& event, const QString& description, const QString& action, const QString& user) override;
    // Writes the whole log to its file: creates the folder, replaces the file atomically. A failure keeps the old
    // file, writes one line (no entry text) to the debug log, and answers false.
    bool saveLog();
    // Shows the log in a modal window until OK or closing; on the main thread (handed there from another).
    void displayEventLogger();
    // Window actions: empties the log (the file keeps its contents until the next save); ends the modal window.
    void clearLog();
    void okAction();
    // Sorts the log by the column's key: "Date" as dates, the others as text; stable.
    void sortLog(const QString& key, bool ascending);

    // A copy of the entries, oldest first as added (or as last sorted).
    QVariantList logArrary() const;
    // The window and its table once shown (tests and screenshots).
    QDialog* window() const { return m_window; }
    QTableView* logTable() const { return m_table; }
    // Builds the window without showing it; main thread.
    QDialog* buildWindow();

    // Event dates: "yyyy-MM-dd hh:mm:ss AM" in the 12-hour clock with the C locale's AM/PM.
    static QString formatEventDate(const QDateTime& date);
    static QDateTime parseEventDate(const QString& text);
    // <0, 0, >0 as the first date is earlier, the same or later; a text that is not a date sorts before any date,
    // and two such texts compare as text.
    static int compareEventByDate(const QString& first, const QString& second);

private:
    void reloadTable();

    Options m_options;
    mutable std::mutex m_lock;
    QVariantList m_log;
    QDialog* m_window = nullptr;
    QTableView* m_table = nullptr;
    EventLogTableModel* m_model = nullptr;
};
