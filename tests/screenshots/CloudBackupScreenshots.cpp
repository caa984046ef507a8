#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"
#include "ScreenshotStandIn.h"

#include "app/TSNBackupViewController.h"
#include "app/TSNDashboardViewController.h"
#include "model/SettingsKeys.h"

#include <QDialog>
#include <QLineEdit>

#include <memory>

namespace {

// The backups screen of the account on the stand-in, its list as the service answered it.
std::unique_ptr<TSNBackupViewController> cloudBackupShotLoaded()
{
    auto screen = std::make_unique<TSNBackupViewController>();
    screen->resize(760, 620);
    screen->show();
    screen->awakeFromNib();
    (void)screen->waitForRequests();
    return screen;
}

QImage cloudBackupShotScreen(const QString& account)
{
    ScreenshotStandIn::Connection connection(account);
    const std::unique_ptr<TSNBackupViewController> screen = cloudBackupShotLoaded();
    return grabShown(*screen);
}

// The download window after two different passwords were typed and OK pressed.
QImage cloudBackupShotMismatch()
{
    ScreenshotStandIn::Connection connection;
    const std::unique_ptr<TSNBackupViewController> screen = cloudBackupShotLoaded();
    screen->hide();
    QDialog& window = *screen->downloadAlertWindow();
    window.show();
    screen->downloadAlertPasswordField()->setText(QStringLiteral("first one"));
    screen->downloadAlertConfirmPasswordField()->setText(QStringLiteral("second"));
    screen->downloadContinue();
    settleEvents(50);
    const QImage image = window.grab().toImage();
    screen->downloadCancel();
    return image;
}

// The dashboard of a user of the method; a cloud user's figures and backups are the account's on the stand-in.
QImage cloudDashboardShot(int method)
{
    ScreenshotStandIn::Connection connection;
    TSNDashboardViewController dashboard({.showScreenForType = {},
        .userCloudSyncStatus = [method] { return method; },
        .now = [] { return QDateTime::currentDateTime(); },
        .feedback = {}});
    dashboard.resize(1000, 760);
    dashboard.show();
    dashboard.awakeFromNib();
    (void)dashboard.waitForRequests();
    return grabShown(dashboard);
}

} // namespace

void registerCloudBackupScreenshots(ScreenshotList& list)
{
    list.push_back({"dashboard", "cloud", [] { return cloudDashboardShot(SyncMethod::kCloud); }});
    list.push_back({"dashboard", "no-sync", [] { return cloudDashboardShot(SyncMethod::kNone); }});
    // The account's master backup and the day's backup; a new account's empty list.
    list.push_back({"backups", "master-and-daily", [] { return cloudBackupShotScreen(ScreenshotStandIn::kAccount); }});
    list.push_back({"backups", "empty", [] { return cloudBackupShotScreen(ScreenshotStandIn::kFreshAccount); }, true});
    list.push_back({"backups-download", "mismatch", [] { return cloudBackupShotMismatch(); }});
}
