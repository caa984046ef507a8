#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <optional>

class DebugLogWriter;
class LockPanelHost;
class QAction;
class QRFEmailPanel;
class QWidget;
class ReceivedRecordsOutline;

// What the cloud account needs of the controller, the lock flow and the window: the step log, the window on screen,
// the window's cloud indicators, and the lock flow's side (LockPanelHost.h). The controller implements it; the account
// never sees the controller or the main window. The master password it reads from the session it is handed.
class CloudAccountHost {
public:
    virtual ~CloudAccountHost() = default;

    // A step for the controller's step log; any thread.
    virtual void noteStep(const QString& name) = 0;
    // Which window is on screen (ShellHooks' visible-window codes); any thread.
    virtual int visibleWindow() = 0;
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
    // password change, sharing, mailed exports, sync method
    // What follows a sync-method change: the account checked again, device synchronisation following the method,
    // and the record tables shown anew (updateTables above).
    virtual void authenticateUser() = 0;
    virtual void updateWifiSyncStatus() = 0;
    // The window the sharing and mail sheets open on; none without a main window.
    virtual QWidget* parentWindow() = 0;
    // Whether a cloud service is configured for this installation.
    virtual bool cloudServiceConfigured() = 0;
    // The record shown in the details view (-1 for none), the records chosen (ticked) in the list and the records
    // highlighted in it, by item index.
    virtual std::int64_t recordInDetails() = 0;
    virtual QList<std::uint32_t> chosenRecords() = 0;
    virtual QList<std::uint32_t> highlightedRecords() = 0;
    // The records-received outline and the package summaries it shows.
    virtual ReceivedRecordsOutline& mRecordsReceivedOutlineView() = 0;
    virtual void setMReceivedRecordSummaryArray(const QVariantList& summaries) = 0;
    // Asks for a received package's password and imports it: one of the answers below.
    virtual int getDetailsoFRecordsReferenceID(const QString& referenceID) = 0;
    static constexpr int kReferenceCancelled = -1; // the password prompt was cancelled
    static constexpr int kReferenceRefused = 0; // the service refused the password
    static constexpr int kReferenceImported = 1;
    static constexpr int kReferenceEmptyPassword = 2;
    static constexpr int kReferenceShortPassword = 3; // shorter than 3 characters
    static constexpr int kReferenceNoAnswer = 4; // nothing imported and nothing said why (no connection, no answer)
    // The qRF mail panel (one of the import and export panels) and the record selected in the list.
    virtual QRFEmailPanel& qRFEmailPanel() = 0;
    virtual std::optional<QVariantMap> selectedRecord() = 0;
    // The records a mailed export takes: all, those chosen in the list, or the selected one.
    enum class MailScope { All, Marked, Selected };
    // Writes the qRF export for mail to the path through the export's password sheet: a new password for the qRF
    // mail panel's exports, else the sheet of a record's export. None when the sheet was cancelled, else whether the
    // file was written.
    virtual std::optional<bool> exportForMail(const QString& path, MailScope scope, bool newPasswordSheet) = 0;
    // An entry in the event log.
    virtual void addLogEvent(const QString& event) = 0;
    // What the account's password panels share with the lock flow.
    virtual LockPanelHost& lockPanelHost() = 0;
};
