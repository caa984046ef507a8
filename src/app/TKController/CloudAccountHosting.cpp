// The controller's side of the cloud account: the step log, the window on screen, the main window's cloud indicators,
// what sharing and mail need of the list and the exports, and the way to the lock flow; and the window's steps of the
// cloud reports, which the account signals.
#include "app/TKController.h"

#include "app/CloudAccountHost.h"
#include "app/ImportExportPanels.h"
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

// A member class, so that what it reaches stays private to the controller.
class TKController::CloudAccountSide final : public CloudAccountHost {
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
    int visibleWindow() override { return m_controller.m_lockFlow->visibleWindow(); }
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
    void authenticateUser() override { m_controller.m_cloudAccount->authenticateUser(); }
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
    QList<std::uint32_t> highlightedRecords() override
    {
        return m_controller.recordBrowser().indexSetForExporting(false).indeces();
    }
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
    LockPanelHost& lockPanelHost() override { return *m_controller.m_lockFlow; }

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
