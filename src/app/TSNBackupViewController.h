#pragma once

#include "app/TSNBackupTableCellView.h"

#include <QThreadPool>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TSNView;

// The cloud backups screen: the account's master backup and its recent backups, each to download as a
// password-protected file, make master, unlock or restore; and making the account's current data the master backup.
// Requests run on the screen's worker threads; every change of the interface happens on the main thread.
class TSNBackupViewController : public QWidget, public TSNBackupTableCellViewDelegate {
    Q_OBJECT

public:
    // What a restore asks of the application: one cloud synchronisation pass (performSyncingWithCloudServer).
    struct Hooks {
        std::function<void()> performSyncingWithCloudServer;
    };

    // The texts the person sees.
    static inline const QString kAlertTitle = QStringLiteral("Tessarin");
    static inline const QString kOK = QStringLiteral("OK");
    static inline const QString kNo = QStringLiteral("No");
    static inline const QString kYes = QStringLiteral("Yes");
    static inline const QString kOfflineView =
        QStringLiteral("You must be connected to the Internet to view this - please check your network connection.");
    static inline const QString kOfflineDownload =
        QStringLiteral("You must be connected to the Internet to dowload this - please check your network connection.");
    static inline const QString kOfflineMakeMaster =
        QStringLiteral("You must be connected to the Internet  - please check your network connection.");
    static inline const QString kOfflineUnlock =
        QStringLiteral("You must be connected to the Internet - please check your network connection.");
    static inline const QString kOfflineRestore = QStringLiteral(
        "You must be connected to the Internet to restore the backup - please check your network connection.");
    static inline const QString kMakeMasterQuestion =
        QStringLiteral("Are you sure you want to make backup as master backup?");
    static inline const QString kUnlockQuestion = QStringLiteral("Are you sure you want to unlock backup?");
    static inline const QString kRestoreQuestion = QStringLiteral("Are you sure you want to restore %@ backup?");
    static inline const QString kErrorTitle = QStringLiteral("Error");
    static inline const QString kDownloadFailed =
        QStringLiteral("Unable to download the backup. Please try downloading a recent backup or try again later.");
    static inline const QString kLockFailed = QStringLiteral("Something went wrong. Please try later");
    static inline const QString kRestoreFailedTitle = QStringLiteral("Error!");
    static inline const QString kRestoreFailed = QStringLiteral("Something went wrong. Please try again later");
    static inline const QString kRestoredTitle = QStringLiteral("Success");
    static inline const QString kRestored = QStringLiteral("Records of the backup have been restored");

    explicit TSNBackupViewController(Hooks hooks = {}, QWidget* parent = nullptr);
    ~TSNBackupViewController() override;

    // First showing: the look, the wait overlay and the list loaded on a worker.
    void awakeFromNib();
    // A later visit: with a list loaded, the queued load; otherwise as at the first showing.
    void refreshData();
    // The synchronous list load; runs on a worker.
    void downloadBackupData();
    void downloadAsynBackupData();
    // Takes the list (none: an empty table, no master pane), splits it and fills the screen. Main thread.
    void loadBackupData(const std::optional<QVariantMap>& list);

    void download(const QString& fileID);
    void downloadMaster();
    void downloadContinue();
    void downloadCancel();
    void makeMaster(const QString& fileID);
    void unlock();
    void makeCurrentDatabaseAsMasterBackup();
    void restore(const QString& fileID, const QString& recordTitle);
    void masterbackupRestore();

    int numberOfRowsInTableView() const { return int(m_recentRecords.size()); }
    void backupTableCellView(TSNBackupTableCellView& cell, const QString& action) override;
    // The password field enables OK exactly when it is not empty; other fields change nothing.
    void controlTextDidChange(QLineEdit* field);

    // The rows shown (one per recent backup), in order.
    QList<TSNBackupTableCellView*> rows() const;
    const std::optional<QVariantMap>& masterBackup() const { return m_masterBackup; }
    const QString& currentDownloadRecordID() const { return m_currentDownloadRecordID; }
    QWidget* masterBackupHolder() const { return m_masterBackupHolder; }
    QLabel* masterBackupDateLabel() const { return m_masterBackupDateLabel; }
    // Said when the loaded list holds no backup at all.
    QLabel* emptyStateLabel() const { return m_emptyStateLabel; }
    QLabel* masterBackupRecordLabel() const { return m_masterBackupRecordLabel; }
    QDialog* downloadAlertWindow() const { return m_downloadAlertWindow; }
    QLineEdit* downloadAlertPasswordField() const { return m_downloadAlertPasswordField; }
    QLineEdit* downloadAlertConfirmPasswordField() const { return m_downloadAlertConfirmPasswordField; }
    QLabel* downloadAlertPasswordMismatchLabel() const { return m_downloadAlertPasswordMismatchLabel; }
    QPushButton* downloadAlertOkButton() const { return m_downloadAlertOkButton; }
    // Tests: waits for the screen's requests, then runs what they handed to the main thread.
    bool waitForRequests(int limitMs = 10000);

private:
    void configureUI();
    void configureTopBarUI();
    void configureMasterBackupUI();
    void configureDownloadAlertWindow();
    void reloadTable();
    // Runs the work on one of the screen's workers.
    void onWorker(std::function<void()> work);
    // With no connection (or no service), the offline alert of the case on the main thread; false then.
    static bool connectedOrSay(const QString& offlineText);
    // Asks the question; true for "Yes".
    static bool confirmed(const QString& question);
    void showWait();
    void hideWait();
    void lockOrUnlock(const QString& fileID, const QString& locking);
    void downloadFinished(const std::optional<QVariantMap>& answer);
    void restoreFinished(int status);
    void wipePasswordFields();

    Hooks m_hooks;
    std::optional<QVariantMap> m_backupData;
    std::optional<QVariantMap> m_masterBackup;
    QVariantList m_recentRecords;
    QString m_currentDownloadRecordID;

    QLabel* m_topbarLabel = nullptr;
    QPushButton* m_backupSaveButton = nullptr;
    QPushButton* m_backupCancelButton = nullptr;
    QWidget* m_masterBackupHolder = nullptr;
    TSNView* m_masterBackupTitleContainer = nullptr;
    QLabel* m_masterBackupTitleLabel = nullptr;
    QLabel* m_masterBackupDateLabel = nullptr;
    QLabel* m_masterBackupRecordLabel = nullptr;
    QPushButton* m_masterBackupDownloadButton = nullptr;
    QPushButton* m_masterBackupUnlockButton = nullptr;
    QPushButton* m_masterBackupRestoreButton = nullptr;
    QWidget* m_recentBackupTableView = nullptr;
    QLabel* m_recentBackupsTitle = nullptr;
    QLabel* m_emptyStateLabel = nullptr;
    QVBoxLayout* m_recentRows = nullptr;
    QDialog* m_downloadAlertWindow = nullptr;
    QLabel* m_downloadAlertWindowTitleLabel = nullptr;
    QLineEdit* m_downloadAlertPasswordField = nullptr;
    QLineEdit* m_downloadAlertConfirmPasswordField = nullptr;
    QLabel* m_downloadAlertPasswordMismatchLabel = nullptr;
    QPushButton* m_downloadAlertOkButton = nullptr;
    QPushButton* m_downloadAlertCancelButton = nullptr;

    QThreadPool m_requests;
};
