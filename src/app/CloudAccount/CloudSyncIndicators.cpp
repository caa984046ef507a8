// The cloud synchronisation's indicators in the main window: the toolbar's sync button (turning while requests
// run), the left pane's last-sync text and the File menu's cloud items. Running while the request manager has work,
// idle (the button still, the text refreshed) once its queue is empty, hidden for users who do not synchronise
// with the cloud.
#include "app/CloudAccount.h"

#include "app/CloudAccountHost.h"
#include "app/MenuItemTags.h"
#include "cloud/TSNRequestManager.h"
#include "model/SettingsKeys.h"
#include "platform/Scheduler.h"

#include <QAction>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace {

constexpr std::int64_t kCloudIndicatorsIdleDelayMs = 2000;

// The locale's medium date: its long form without the weekday and with the month's short name.
QString cloudIndicatorsMediumDateFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("d{4}[,.]?\\s*")));
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return format.trimmed();
}

} // namespace

void CloudAccount::SyncIsInProgress()
{
    m_host.noteStep(QStringLiteral("SyncIsInProgress"));
    if (!TSNRequestManager::sharedRequestManager().shouldPerformCloudSync())
        return;
    onAccountThread([this] { showIndicatorsRunning(); });
}

void CloudAccount::showIndicatorsRunning()
{
    m_host.animateSyncButton(true);
    m_host.showSyncButton(true);
}

void CloudAccount::ChangeTheSyncUI_IfCompleted()
{
    m_host.noteStep(QStringLiteral("ChangeTheSyncUI_IfCompleted"));
    if (queuedCloudOperations() > 0) {
        // Transfers queued after the pass's last answer (attachments, icons) report no status of their own: the
        // check is made again once they may be done, so the indicators stop and "Last Sync:" shows the pass.
        Scheduler& scheduler = Scheduler::instance();
        if (m_syncUiRecheck == 0 || !scheduler.isPending(m_syncUiRecheck)) {
            schedule(kCloudIndicatorsIdleDelayMs, [this] { ChangeTheSyncUI_IfCompleted(); });
            m_syncUiRecheck = m_scheduledCalls.back();
        }
        return;
    }
    showCloudMenuItems();
    if (userCloudSyncStatus() != SyncMethod::kCloud) {
        m_host.showSyncButton(false);
        return;
    }
    m_host.animateSyncButton(false);
    m_host.showSyncButton(true);
    m_host.showLastSync(formattedStringUsingDate());
}

void CloudAccount::hideSyncButton(bool hide)
{
    m_host.noteStep(QStringLiteral("hideSyncButton"));
    onAccountThread([this, hide] {
        if (hide)
            showIndicatorsHidden();
        else
            ChangeTheSyncUI_IfCompleted();
    });
}

void CloudAccount::showIndicatorsHidden()
{
    m_host.animateSyncButton(false);
    // The button is the only indicator shown here: hidden means hidden.
    m_host.showSyncButton(false);
    showCloudMenuItems();
}

void CloudAccount::showCloudMenuItems()
{
    const bool cloud = userCloudSyncStatus() == SyncMethod::kCloud;
    if (QAction* cloudSync = m_host.menuItemWithTag(MenuItemTags::kCloudSyncMenuItemTag))
        cloudSync->setVisible(cloud);
    if (QAction* reset = m_host.menuItemWithTag(MenuItemTags::kResetTessarinMenuItemTag))
        reset->setText(cloud ? QStringLiteral("Logout") : QStringLiteral("Reset Tessarin…"));
}

void CloudAccount::syncComplete()
{
    m_host.noteStep(QStringLiteral("syncComplete"));
    schedule(kCloudIndicatorsIdleDelayMs, [this] { ChangeTheSyncUI_IfCompleted(); });
}

void CloudAccount::userAuthenticated(bool authenticated)
{
    if (authenticated)
        return;
    onAccountThread([this] { syncComplete(); });
}

QString CloudAccount::formattedStringUsingDate()
{
    return formattedStringUsingDate(TSNRequestManager::sharedRequestManager().getLastSyncTime(), QLocale());
}

QString CloudAccount::formattedStringUsingDate(std::int64_t lastSyncTime, const QLocale& locale)
{
    const QString text = QStringLiteral("Last Sync:\n");
    if (lastSyncTime == 0)
        return text;
    const QDateTime when = QDateTime::fromSecsSinceEpoch(lastSyncTime);
    return text + locale.toString(when.date(), cloudIndicatorsMediumDateFormat(locale)) + QLatin1Char(' ')
        + locale.toString(when.time(), QLocale::ShortFormat);
}

int CloudAccount::queuedCloudOperations()
{
    if (m_queuedOperations) {
        if (const std::optional<int> count = m_queuedOperations())
            return *count;
    }
    return TSNRequestManager::sharedRequestManager().numberOfCurrentlyRunningOperation();
}
