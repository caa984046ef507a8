// The controller's side of the cloud account: the step log, the window on screen, the master password in memory and
// the main window's cloud indicators; and the window's steps of the cloud reports, which the account signals.
#include "app/TKController.h"

#include "app/CloudAccountHost.h"
#include "app/MainWindow.h"
#include "app/TSNCustomToolBar.h"
#include "app/TSNLeftPaneViewController.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

namespace {

class ControllerCloudAccountHost final : public CloudAccountHost {
public:
    ControllerCloudAccountHost(TKController& controller, std::function<void(const QString&)> noteStep,
        std::function<DebugLogWriter&()> debugLog)
        : m_controller(controller)
        , m_noteStep(std::move(noteStep))
        , m_debugLog(std::move(debugLog))
    {
    }

    void noteStep(const QString& name) override { m_noteStep(name); }
    int visibleWindow() override { return m_controller.visibleWindow(); }
    QString mPassword() override { return m_controller.mPassword(); }
    DebugLogWriter& debugLog() override { return m_debugLog(); }
    void animateSyncButton(bool animate) override { m_controller.animateSyncButton(animate); }

    void showSyncButton(bool shown) override
    {
        // The toolbar item that shows the sync button (its visibility is the item's).
        const MainWindow* window = m_controller.mainWindow();
        if (window == nullptr)
            return;
        for (QAction* item : window->mainToolbar->actions()) {
            if (window->mainToolbar->widgetForAction(item) == window->syncButton) {
                item->setVisible(shown);
                return;
            }
        }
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

private:
    TKController& m_controller;
    std::function<void(const QString&)> m_noteStep;
    std::function<DebugLogWriter&()> m_debugLog;
};

} // namespace

std::unique_ptr<CloudAccountHost> TKController::makeCloudAccountHost()
{
    return std::make_unique<ControllerCloudAccountHost>(
        *this, [this](const QString& name) { noteStep(name); }, [this]() -> DebugLogWriter& { return debugLog(); });
}

void TKController::connectCloudAccount()
{
    CloudAccount* account = m_cloudAccount.get();
    connect(account, &CloudAccount::cloudPasswordAsked, this, [this] { cloudSyncSetPassword(1); });
    connect(account, &CloudAccount::passwordChangeReported, this,
        [this](const QVariantMap& info) { passwordChangeReported(info); });
    connect(account, &CloudAccount::cloudDownloadArrived, this, [this] { refreshAfterCloudDownload(); });
    connect(account, &CloudAccount::cloudIconsUploaded, this, [this] { updateUIAfterCloudSync(); });
    connect(account, &CloudAccount::accountMenuItemsChanged, this, [this] { setIconToMenuItems(); });
}
