#pragma once

#include "app/DatabaseSyncRows.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TessarinDataBaseSync;
class TessarinDataBaseWrapper;

// The file-to-file synchronisation sheet: the current user's list of other database files, each with a merge mode,
// a conflict rule and whether it runs at start-up and at quit, and the progress of each file's last run. A run
// merges its files one after the other on a worker thread through the merge engine; the sheet, its questions and
// its table stay on the main thread. One run at a time.
class TKDatabaseSyncWindowController : public QDialog {
    Q_OBJECT

public:
    // The facade of the open database (not owned).
    explicit TKDatabaseSyncWindowController(TessarinDataBaseWrapper& facade, QWidget* parent = nullptr);
    ~TKDatabaseSyncWindowController() override;

    // Loads the rows from the stored list and runs the sheet modally until OK or Cancel; the password field is
    // emptied afterwards. `then`, when given, runs once the sheet is up (the Sync item starts a run that way).
    void orderFrontDatabaseSyncPanelModalForWindow(const std::function<void()>& then = {});
    // The start-up (true) or quit (false) run of the files marked for it: the sheet shows as a window of its own
    // while they run, and the call returns when all are done. Nothing shows when none is marked.
    void runDatabaseSync(bool atStartup);

    // Actions of the sheet.
    void addFile();
    void removeFile();
    void checkAll();
    void uncheckAll();
    void syncNow();
    void syncSelected();
    void OK();
    void cancel();
    void apply();
    // Actions of the password panel.
    void remotePassOK();
    void skipFile();

    // The rows as sync file entries; the rows from the stored list.
    QVariantList createDataSyncgDatails() const { return m_rows.entries(); }
    void initializeToUserDefaults();
    // Enables or disables the nine buttons ("Sync selected" only while a row is chosen, too).
    void setSyncEnabled(bool enabled);
    bool isRunning() const { return m_runInProgress.load(); }
    // The merge engine's progress report {"Row", "PercentageCompleted"}, on the worker thread.
    void progressReporter(const QVariantMap& report);

    DatabaseSyncRows& rows() { return m_rows; }

    QTableView* mSyncTableView;
    // Over the empty table: what to add.
    QLabel* emptyHint() const { return m_emptyHint; }
    QPushButton* mAddFileButton;
    QPushButton* mRemoveFileButton;
    QPushButton* mSyncNowButton;
    QPushButton* mSyncSelectedButton;
    QPushButton* mApplyButton;
    QPushButton* mOKButton;
    QPushButton* mCancelButton;
    QPushButton* mCheckAllButton;
    QPushButton* mUncheckAllButton;
    QDialog* mremoteFilePassPanel;
    QLineEdit* mpasswordField;

    // Whether the path names the open database's file: the same text in any letter case, or the same file on disk
    // (device and inode), so a link to it or another spelling of it is refused too.
    bool isOpenDatabaseFile(const QString& path) const;

Q_SIGNALS:
    // A run's worker handled its last row (main thread).
    void runFinished();

protected:
    void done(int result) override;

private:
    QLabel* m_emptyHint = nullptr;
    void saveList();
    // "Sync selected" is enabled while the buttons are and a row is chosen; disabled, its tip says why.
    void updateSyncSelectedButton();
    void startRun(QList<int> rows);
    void finishRun();
    // The worker's body: the rows in ascending order.
    void databaseSync(const QList<int>& rows, const QVariantList& entries);
    // One row; its progress at the end.
    QVariant syncRow(TessarinDataBaseSync& engine, int row, QVariantMap entry);
    // Asks on the main thread and waits (a condition variable, woken by the answer or by the sheet going).
    // None when the sheet went first.
    std::optional<QString> askOnMain(const std::function<std::optional<QString>()>& question);
    // The password question for the file: the typed password when OK answered it, none when it was skipped.
    std::optional<QString> displayPasswordPanel(const QString& path);
    bool confirmUnprotectedFile(const QString& path);

    TessarinDataBaseWrapper& m_facade;
    DatabaseSyncRows m_rows;
    QLabel* m_passwordLabel = nullptr;
    std::atomic<bool> m_runInProgress{false};
    bool m_syncEnabled = true; // the nine buttons' state, main thread
    std::thread m_worker;

    std::mutex m_questionLock;
    std::condition_variable m_questionAnswered;
    bool m_answered = false; // under m_questionLock
    bool m_closing = false; // under m_questionLock
    std::optional<QString> m_answer; // under m_questionLock
};
