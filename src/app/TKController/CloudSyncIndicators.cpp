// The cloud synchronisation's indicators in the main window: the toolbar's sync button (turning while requests
// run), the left pane's last-sync text and the File menu's cloud items. Running while the request manager has work,
// idle (the button still, the text refreshed) once its queue is empty, hidden for users who do not synchronise
// with the cloud.
#include "app/TKController.h"

#include "app/MainWindow.h"
#include "app/MenuItemTags.h"
#include "app/StartupPreferenceKeys.h"
#include "app/TSNCustomToolBar.h"
#include "app/TSNLeftPaneViewController.h"
#include "cloud/TSNRequestManager.h"
#include "platform/Scheduler.h"

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QThread>
#include <QToolButton>

namespace {

constexpr std::int64_t kCloudIndicatorsIdleDelayMs = 2000;

// The toolbar item that shows the sync button (its visibility is the item's).
QAction* cloudIndicatorsButtonItem(const MainWindow& window)
{
    for (QAction* item : window.mainToolbar->actions()) {
        if (window.mainToolbar->widgetForAction(item) == window.syncButton)
            return item;
    }
    return nullptr;
}

void showCloudIndicatorsButton(const MainWindow& window, bool shown)
{
    if (QAction* item = cloudIndicatorsButtonItem(window))
        item->setVisible(shown);
}

// The locale's medium date: its long form without the weekday and with the month's short name.
QString cloudIndicatorsMediumDateFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("d{4}[,.]?\\s*")));
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return format.trimmed();
}

} // namespace

void TKController::SyncIsInProgress()
{
    noteStep(QStringLiteral("SyncIsInProgress"));
    if (!TSNRequestManager::sharedRequestManager().shouldPerformCloudSync())
        return;
    onControllerThread([this] { showIndicatorsRunning(); });
}

void TKController::showIndicatorsRunning()
{
    animateSyncButton(true);
    if (m_mainWindow != nullptr)
        showCloudIndicatorsButton(*m_mainWindow, true);
}

void TKController::ChangeTheSyncUI_IfCompleted()
{
    noteStep(QStringLiteral("ChangeTheSyncUI_IfCompleted"));
    if (queuedCloudOperations() > 0) {
        // Transfers queued after the pass's last answer (attachments, icons) report no status of their own: the
        // check is made again once they may be done, so the indicators stop and "Last Sync:" shows the pass.
        Scheduler& scheduler = Scheduler::instance();
        if (m_syncUiRecheck == 0 || !scheduler.isPending(m_syncUiRecheck)) {
            m_syncUiRecheck =
                scheduler.callAfter(kCloudIndicatorsIdleDelayMs, [this] { ChangeTheSyncUI_IfCompleted(); });
            m_scheduledCalls.push_back(m_syncUiRecheck);
        }
        return;
    }
    showCloudMenuItems();
    if (userCloudSyncStatus() != SyncMethod::kCloud) {
        if (m_mainWindow != nullptr)
            showCloudIndicatorsButton(*m_mainWindow, false);
        return;
    }
    animateSyncButton(false);
    if (m_mainWindow != nullptr)
        showCloudIndicatorsButton(*m_mainWindow, true);
    if (TSNLeftPaneViewController* pane = leftPaneViewController())
        pane->lastSyncField()->setText(formattedStringUsingDate());
}

void TKController::hideSyncButton(bool hide)
{
    noteStep(QStringLiteral("hideSyncButton"));
    onControllerThread([this, hide] {
        if (hide)
            showIndicatorsHidden();
        else
            ChangeTheSyncUI_IfCompleted();
    });
}

void TKController::showIndicatorsHidden()
{
    animateSyncButton(false);
    // The button is the only indicator shown here: hidden means hidden.
    if (m_mainWindow != nullptr)
        showCloudIndicatorsButton(*m_mainWindow, false);
    showCloudMenuItems();
}

void TKController::showCloudMenuItems()
{
    if (m_mainWindow == nullptr)
        return;
    const bool cloud = userCloudSyncStatus() == SyncMethod::kCloud;
    if (QAction* cloudSync = m_mainWindow->menuItemWithTag(MenuItemTags::kCloudSyncMenuItemTag))
        cloudSync->setVisible(cloud);
    if (QAction* reset = m_mainWindow->menuItemWithTag(MenuItemTags::kResetTessarinMenuItemTag))
        reset->setText(cloud ? QStringLiteral("Logout") : QStringLiteral("Reset Tessarin…"));
}

void TKController::syncComplete()
{
    noteStep(QStringLiteral("syncComplete"));
    schedule(kCloudIndicatorsIdleDelayMs, [this] { ChangeTheSyncUI_IfCompleted(); });
}

void TKController::userAuthenticated(bool authenticated)
{
    if (authenticated)
        return;
    onControllerThread([this] { syncComplete(); });
}

QString TKController::formattedStringUsingDate()
{
    return formattedStringUsingDate(TSNRequestManager::sharedRequestManager().getLastSyncTime(), QLocale());
}

QString TKController::formattedStringUsingDate(std::int64_t lastSyncTime, const QLocale& locale)
{
    const QString text = QStringLiteral("Last Sync:\n");
    if (lastSyncTime == 0)
        return text;
    const QDateTime when = QDateTime::fromSecsSinceEpoch(lastSyncTime);
    return text + locale.toString(when.date(), cloudIndicatorsMediumDateFormat(locale)) + QLatin1Char(' ')
        + locale.toString(when.time(), QLocale::ShortFormat);
}

int TKController::queuedCloudOperations()
{
    return TSNRequestManager::sharedRequestManager().numberOfCurrentlyRunningOperation();
}
