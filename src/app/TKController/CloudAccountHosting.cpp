// The controller's side of the cloud account: the step log, the window on screen, the master password in memory,
// the main window's cloud indicators and the lock flow's side of the account's password panels; and the window's
// steps of the cloud reports, which the account signals.
#include "app/TKController.h"

#include "app/CloudAccountHost.h"
#include "app/ImportExportPanels.h"
#include "app/LockPanelHost.h"
#include "app/MainWindow.h"
#include "app/RecordBrowser.h"
#include "app/RecordDetailsPane.h"
#include "app/TKEventLoggerWindowController.h"
#include "app/TSNLeftPaneViewController.h"
#include "exchange/FacadeExchange.h"
#include "widgets/ModalSession.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>

// A member class, so that the lock flow's counter, countdown and lock-out stay private to the controller.
class TKController::CloudAccountSide final : public CloudAccountHost, public LockPanelHost {
public:
    CloudAccountSide(TKController& controller, std::function<void(const QString&)> noteStep,
        std::function<DebugLogWriter&()> debugLog, std::function<void(const QString&)> logEvent)
        : m_controller(controller)
        , m_noteStep(std::move(noteStep))
        , m_debugLog(std::move(debugLog))
        , m_logEvent(std::move(logEvent))
    {
    }

    void noteStep(const QString& name) override { m_noteStep(name); }
    int visibleWindow() override { return m_controller.visibleWindow(); }
    QString mPassword() override { return m_controller.mPassword(); }
    DebugLogWriter& debugLog() override { return m_debugLog(); }
    void animateSyncButton(bool animate) override { m_controller.animateSyncButton(animate); }

    void showSyncButton(bool shown) override
    {
        if (MainWindow* window = m_controller.mainWindow())
            window->showSyncButton(shown);
    }

    void showLastSync(const QString& text) override
    {
        if (TSNLeftPaneViewController* pane = m_controller.leftPaneViewController())
            pane->lastSyncField()->setText(text);
    }

    QAction* menuItemWithTag(int tag) override
    {
        MainWindow* window = m_controller.mainWindow();
        return window != nullptr ? window->menuItemWithTag(tag) : nullptr;
    }

    bool terminating() override { return m_controller.isTerminating(); }
    void downloadSyncData() override { m_controller.downloadSyncData(); }
    void showRecordsReceivedAlert() override { m_controller.showRecordsReceivedAlert(); }
    void updateTables() override { m_controller.updateTables(); }
    bool upgradeNeeded() override { return m_controller.upgradeNeeded(); }
    void authenticateUser() override { m_controller.authenticateUser(); }
    void updateWifiSyncStatus() override { m_controller.updateWifiSyncStatus(); }
    QWidget* parentWindow() override { return m_controller.mainWindow(); }
    bool cloudServiceConfigured() override { return m_controller.cloudServiceConfigured(); }
    std::int64_t recordInDetails() override
    {
        // Found by its id: the list may hide the record under edit, or have moved it since it was chosen.
        const RecordDetailsPane* pane = m_controller.recordDetailsPane();
        return pane != nullptr ? pane->storedRecordIndex() : -1;
    }
    QList<std::uint32_t> chosenRecords() override { return m_controller.recordBrowser().tickedRecords().keys(); }
    ReceivedRecordsOutline& mRecordsReceivedOutlineView() override
    {
        return m_controller.mRecordsReceivedOutlineView();
    }
    void setMReceivedRecordSummaryArray(const QVariantList& summaries) override
    {
        m_controller.setMReceivedRecordSummaryArray(summaries);
    }
    int getDetailsoFRecordsReferenceID(const QString& referenceID) override
    {
        return m_controller.getDetailsoFRecordsReferenceID(referenceID);
    }
    QRFEmailPanel& qRFEmailPanel() override { return *m_controller.importExportPanels().mqRFEmailPanel; }
    std::optional<QVariantMap> selectedRecord() override
    {
        return m_controller.recordBrowser().itemPropertiesForTableViewSelectedRow(nullptr);
    }

    std::optional<bool> exportForMail(const QString& path, MailScope scope, bool newPasswordSheet) override
    {
        const int records = scope == MailScope::All ? TKController::kExportScopeAll
            : scope == MailScope::Marked            ? TKController::kExportScopeMarked
                                                    : TKController::kExportScopeSelected;
        TKController::ExportAnswer answer{ModalSession::kModalResponseAbort, FacadeExchange::kFailed};
        if (newPasswordSheet) {
            m_controller.setMIsqRFEmail(true);
            answer = m_controller.runNewPassDialogForExportForFile(path, records, FacadeExchange::kQRFArchiveInFolder);
            // This sheet takes no kind from the boxes, so the mark would otherwise reach the next export.
            m_controller.setMIsqRFEmail(false);
        } else {
            m_controller.importExportPanels().mExportAttachments->setHidden(true);
            answer = m_controller.runPassDialogForExportForFile(path, records, FacadeExchange::kQRFArchiveToo);
        }
        if (answer.response != ModalSession::kModalResponseStop)
            return std::nullopt;
        return answer.result == FacadeExchange::kSuccess;
    }

    void addLogEvent(const QString& event) override { m_logEvent(event); }
    LockPanelHost& lockPanelHost() override { return *this; }

    // --- LockPanelHost ---
    void setVisibleWindow(int window) override { m_controller.setVisibleWindow(window); }
    bool shouldLockInfoDisplay() override { return m_controller.shouldLockInfoDisplay(); }
    void setShouldLockInfoDisplay(bool flag) override { m_controller.setShouldLockInfoDisplay(flag); }
    int numberOfAttempts() override { return m_controller.m_numberOfAttempts; }
    void setNumberOfAttempts(int count) override { m_controller.m_numberOfAttempts = count; }
    void startWaitCountdown(int seconds, std::function<void(int)> showSecondsLeft) override
    {
        m_controller.startWaitCountdown(seconds, std::move(showSecondsLeft));
    }
    void stopWaitCountdown() override { m_controller.stopWaitCountdown(); }
    void lockAfterTenthFailure(const QString& user, QDialog& panel) override
    {
        m_controller.lockAfterTenthFailure(user, panel);
    }
    UnlockedSession& unlockedSession() override { return m_controller.unlockedSession(); }
    void showUnlockedDatabase() override { m_controller.showUnlockedDatabase(); }
    void reloadRecordTable() override { m_controller.reloadRecordTable(); }
    void addLoginEvent() override
    {
        m_controller.eventLog().addLogEvent(QStringLiteral("Login"), QStringLiteral("Login"), QString(), QString());
    }
    void terminate() override { m_controller.terminate(); }
    void setMSaveBackUpIsDone(bool flag) override { m_controller.setMSaveBackUpIsDone(flag); }
    bool isValidPassword(const QString& password, bool isStartUp) override
    {
        return m_controller.isValidPassword(password, isStartUp);
    }
    bool changePasswordLocally() override { return m_controller.changePasswordLocally(m_controller.facade()); }
    PasswordPanel& passwordPanel() override { return m_controller.passwordPanel(); }
    StartupPasswordPanel& startupPasswordPanel() override { return m_controller.startupPasswordPanel(); }
    TSNPatternSetPasswordWindowController& patternSetPasswordWindow() override
    {
        return m_controller.patternSetPasswordWindow();
    }
    void orderOutPasswordPanel() override { m_controller.orderOutPasswordPanel(); }

private:
    TKController& m_controller;
    std::function<void(const QString&)> m_noteStep;
    std::function<DebugLogWriter&()> m_debugLog;
    std::function<void(const QString&)> m_logEvent;
};

std::unique_ptr<CloudAccountHost> TKController::makeCloudAccountHost()
{
    return std::make_unique<CloudAccountSide>(
        *this, [this](const QString& name) { noteStep(name); }, [this]() -> DebugLogWriter& { return debugLog(); },
        [this](const QString& event) { eventLog().addLogEvent(event, QString(), QString(), QString()); });
}

void TKController::connectCloudAccount()
{
    CloudAccount* account = m_cloudAccount.get();
    connect(account, &CloudAccount::cloudDownloadArrived, this, [this] { refreshAfterCloudDownload(); });
    connect(account, &CloudAccount::cloudIconsUploaded, this, [this] { updateUIAfterCloudSync(); });
    connect(account, &CloudAccount::accountMenuItemsChanged, this, [this] { setIconToMenuItems(); });
}
